/*
 * Decodes the pictures that nodes still hold undecoded, either in the background or at once.
 * Background requests go through one decoder, which reports back by node id; the document then
 * looks the node up and tells its listeners whether the picture was updated or cleared. A picture
 * that fails is also recorded as a loading problem and can make the document set a source for a
 * backup copy.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/PendingPictureDecoder.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"

#include <QFileInfo>

namespace kiteline {

void KLDocument::decodePendingPicturesLater()
{
    QList<Node> pending;
    for (const Node& node : m_project.graph.nodeBin())
        if (node.hasPendingImage())
            pending.append(node);
    decodePendingPicturesLater(pending);
}

void KLDocument::decodePendingPicturesLater(const QList<Node>& nodes)
{
    QList<PendingPictureDecoder::Entry> pending;
    for (const Node& node : nodes)
        if (node.hasPendingImage())
            pending.append({ node.uid, node.picture() });
    if (pending.isEmpty())
        return;
    // Made for the first batch with a pending picture, then used again for later batches.
    if (!m_pictureDecoder)
        m_pictureDecoder = std::make_unique<PendingPictureDecoder>(
            this, [this](NodeID uid) { pendingPictureDidDecode(uid); });
    m_pictureDecoder->add(pending);
}

// Works through the graph on the calling thread and sends listeners nothing itself.
void KLDocument::decodePendingPictures() const
{
    // The background decoding waits meanwhile, so only one picture is decoded at a time.
    if (m_pictureDecoder)
        m_pictureDecoder->pause();
    for (const Node& node : m_project.graph.nodeBin())
        if (node.hasPendingImage())
            node.picture()->decode();
    if (m_pictureDecoder)
        m_pictureDecoder->resume();
}

void KLDocument::pendingPictureDidDecode(NodeID uid)
{
    // The node may have been deleted while its picture waited; the result is then dropped without
    // a message.
    const Node* node = m_project.graph.nodePointer(uid);
    if (!node)
        return;
    const Node record = *node;
    if (!record.hasImage()) {
        const QString text = QStringLiteral("The picture of node %1 => can not unarchive image").arg(uid);
        KL_LOG("readDocumentArchive(at:)", text);
        m_lastLoadingProblems.append(ProjectLoadingProblem::minorProblem(text));
        keepCopyForUnreadablePictures();
    }
    const ProjectUpdateOperation operation
        = record.hasImage() ? ProjectUpdateOperation::nodeUpdateImage : ProjectUpdateOperation::nodeClearImage;
    notifyListeners([record, operation](KLDocumentEventListener& listener) {
        listener.documentDidUpdateNodes({ record }, operation);
    });
}

void KLDocument::keepCopyForUnreadablePictures()
{
    // Bytes whose header read but whose picture did not are in the file alone: its first save over
    // it keeps a copy, as for problems found while reading.
    if (m_pictureSource.isEmpty() || !m_backupSource.isEmpty())
        return;
    // One node whose picture gave no image is enough, since the copy is of the whole file.
    for (const Node& node : m_project.graph.nodeBin()) {
        if (node.picture() && !node.hasImage()) {
            m_backupSource = m_pictureSource;
            return;
        }
    }
}

}
