#include "Model/ExportImport/Importer/PlainTextImporter.h"
#include "Platform/Coding/RtfReader.h"

#include "FuzzApplication.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any bytes either are no RTF or read as text, which the plain-text importer turns into a forest
// in pre-order: every parent before its children.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startFuzzApplication("RtfReadFuzz");
    const std::optional<QString> text
        = kiteline::rtfPlainText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!text)
        return 0;
    const QList<kiteline::Node> forest = kiteline::PlainTextImporter().nodes(*text);
    for (qsizetype i = 0; i < forest.size(); ++i) {
        const kiteline::Node& node = forest.at(i);
        if (node.parentUID && (*node.parentUID >= node.uid || *node.parentUID < forest.constFirst().uid)) {
            fprintf(stderr, "a parent does not come first (line %lld)\n", static_cast<long long>(i));
            abort();
        }
    }
    return 0;
}
