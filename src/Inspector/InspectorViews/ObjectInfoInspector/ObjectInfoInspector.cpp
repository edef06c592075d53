/*
 * Turns the document's current selection into a text description and keeps it current through
 * listener messages. Showing the inspector registers it with the document and fills the text once;
 * hiding it, or destroying it, takes the registration back. The messages it handles lead to
 * sync(), which reads the selection afresh from the project instead of relying on what a message
 * carries. informationText() and the other static helpers build the text from a node and its graph
 * alone and touch no widget.
 */
#include "Inspector/InspectorViews/ObjectInfoInspector/ObjectInfoInspector.h"

#include "KLDocument/KLDocument.h"
#include "Model/Graph/Graph.h"
#include "Platform/Runtime/Log.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QVBoxLayout>

namespace kiteline {

namespace {

const QString documentIsNill = QStringLiteral("!!! document is nill");

// Two decimals and a point, whatever the user's locale.
QString pair(double first, double second)
{
    // QString::number() ignores the locale, so pair(12.5, -3) gives "(12.50, -3.00)".
    return QStringLiteral("(%1, %2)").arg(QString::number(first, 'f', 2), QString::number(second, 'f', 2));
}

QString typeName(NodeType type)
{
    switch (type) {
    case NodeType::root:
        return QStringLiteral("root");
    case NodeType::main:
        return QStringLiteral("main");
    case NodeType::sub:
        return QStringLiteral("sub");
    }
    // Reached only by a value that none of the cases names; it reads as "sub" too.
    return QStringLiteral("sub");
}

// The medium time style: the locale's long time form, which has seconds, without its time zone.
QString mediumTimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removes the run of t letters that stands for the time zone, along with the blanks before it
    // and parentheses around it: "h:mm:ss AP t" becomes "h:mm:ss AP", and "HH:mm:ss (t)" becomes
    // "HH:mm:ss". Where a locale puts the zone first, a blank is left at the start, which
    // trimmed() takes off.
    format.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
    return format.trimmed();
}

}

ObjectInfoInspector::ObjectInfoInspector(QWidget* parent)
    : InspectorController(parent)
{
    setObjectName(QStringLiteral("ObjectInfoInspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    outer->addWidget(m_containerView);
    auto* column = new QVBoxLayout(m_containerView);
    column->setContentsMargins(10, 10, 10, 10);
    m_infoTextView = new QPlainTextEdit(m_containerView);
    m_infoTextView->setObjectName(QStringLiteral("infoTextView"));
    m_infoTextView->setReadOnly(true);
    // Each fact keeps to its own line; a long one scrolls sideways instead of wrapping.
    m_infoTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    m_infoTextView->setFont(font);
    m_infoTextView->setMinimumSize(260, 220);
    column->addWidget(m_infoTextView, 1);
    m_mouseLocationLabel = new QLabel(m_containerView);
    m_mouseLocationLabel->setObjectName(QStringLiteral("mouseLocationLabel"));
    // The default format would render text that looks like markup; this one shows it literally.
    m_mouseLocationLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_mouseLocationLabel);
}

ObjectInfoInspector::~ObjectInfoInspector()
{
    // The inspector can be destroyed while still shown, without inspectorDidHide() having run.
    // Unregistering here keeps the document from sending messages to a destroyed listener.
    if (KLDocument* doc = document())
        doc->unregisterEventListener(this);
}

void ObjectInfoInspector::inspectorDidShow()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("inspectorDidShow()", documentIsNill);
        return;
    }
    doc->registerEventListener(this);
    // Changes made while the inspector was hidden sent it no message, so the text is rebuilt once
    // on showing.
    sync();
}

void ObjectInfoInspector::inspectorDidHide()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("inspectorDidHide()", documentIsNill);
        return;
    }
    doc->unregisterEventListener(this);
}

void ObjectInfoInspector::documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation)
{
    // The changed nodes aren't compared with the shown one: its text also holds the titles of its
    // parent and children, so a change to another node can alter it.
    Q_UNUSED(nodes);
    Q_UNUSED(operation);
    sync();
}

void ObjectInfoInspector::sync()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("sync()", documentIsNill);
        return;
    }
    const KLProject& project = doc->project();
    const QList<Node> nodes = project.graph.nodes(project.selectedNodeUIDs);
    if (nodes.isEmpty()) {
        // Without a selected node the old text would describe something no longer selected, so it
        // is cleared.
        m_infoTextView->setPlainText(QString());
        return;
    }
    // Several nodes: the text of the last single one stays.
    if (nodes.size() > 1)
        return;
    // Exactly one node is left at this point, so first() is the selected one.
    m_infoTextView->setPlainText(informationText(nodes.first(), project.graph));
}

QString ObjectInfoInspector::informationText(const Node& node, const Graph& graph)
{
    // Titles are collected in the order of childrenUIDs, and an id the graph has no node for is
    // skipped. Children titled A and B give ["A", "B"]; a node without children gives [].
    QStringList children;
    for (NodeID uid : node.childrenUIDs) {
        if (const std::optional<Node> child = graph.node(uid))
            children << quotedLiteral(child->title);
    }
    // Empty when the graph finds no node for the parent id; the Parent line then reads "None".
    const std::optional<Node> parent = graph.node(node.parentUID);
    QString text;
    // The node's own title and its parent's go in as they are. Only the titles in the children
    // list are quoted, since there they stand side by side between commas.
    text += QStringLiteral("Node: ") + node.title + QLatin1Char('\n');
    text += QStringLiteral("ID: ") + QString::number(node.uid) + QLatin1Char('\n');
    text += QStringLiteral("Type: ") + typeName(graph.nodeType(node)) + QLatin1Char('\n');
    text += QStringLiteral("Position: ") + pair(node.center.x(), node.center.y()) + QLatin1Char('\n');
    text += QStringLiteral("Size: ") + pair(node.size.width(), node.size.height()) + QLatin1Char('\n');
    text += QStringLiteral("Parent: ") + (parent ? parent->title : QStringLiteral("None")) + QLatin1Char('\n');
    text += QStringLiteral("Children: [") + children.join(QStringLiteral(", ")) + QStringLiteral("]\n");
    text += QStringLiteral("Created: ") + formattedTimestamp(node.createdTimestamp) + QLatin1Char('\n');
    text += QStringLiteral("Modified: ") + formattedTimestamp(node.modifiedTimestamp) + QLatin1Char('\n');
    // Both affinity lines test a single value: whatever isn't left reads "right", and below,
    // whatever isn't above reads "below".
    text += QStringLiteral("H-Affinity: ")
        + (node.horizontalAffinity == HorizontalAffinity::left ? QStringLiteral("left") : QStringLiteral("right"))
        + QLatin1Char('\n');
    text += QStringLiteral("V-Affinity: ")
        + (node.verticalAffinity == VerticalAffinity::above ? QStringLiteral("above") : QStringLiteral("below"))
        + QLatin1Char('\n');
    return text;
}

QString ObjectInfoInspector::quotedLiteral(const QString& text)
{
    QString result = QStringLiteral("\"");
    // Walks UTF-16 units, not whole characters. The halves of a surrogate pair match no case and
    // lie above the control range, so both are copied in order and the character stays intact.
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        switch (code) {
        case u'"':
            result += QStringLiteral("\\\"");
            break;
        case u'\'':
            result += QStringLiteral("\\'");
            break;
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        case u'\0':
            result += QStringLiteral("\\0");
            break;
        default:
            if (code < 0x20 || code == 0x7F)
                result += QStringLiteral("\\u{") + QString::number(code, 16).toUpper().rightJustified(2, u'0')
                    + QLatin1Char('}');
            else
                result += character;
        }
    }
    result += QLatin1Char('"');
    return result;
}

QString ObjectInfoInspector::formattedTimestamp(double secondsSince1970)
{
    const QLocale locale = QLocale::system();
    // The fraction of a second is kept to the millisecond and the rest cut off, so 1.5 becomes
    // 1500. The resulting moment is in local time.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0));
    // Date and time are joined as one format before formatting: "M/d/yy" and "h:mm:ss AP" make
    // "M/d/yy, h:mm:ss AP".
    return locale.toString(
        moment, locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(", ") + mediumTimeFormat(locale));
}

}
