#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <string>

namespace kiteline {

// Qt's own UTF-8 conversions (QString::fromUtf8, fromStdString, a default QStringDecoder) drop a
// byte-order mark at the start, which in a title or a font name is a character of the text. These
// keep every character.

// A decoder for one whole text; hasError() tells whether the bytes were valid UTF-8.
inline QStringDecoder utf8Decoder()
{
    return QStringDecoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

// Invalid sequences become replacement characters, as with Qt's conversions.
inline QString textFromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder = utf8Decoder();
    return decoder.decode(bytes);
}

inline QString textFromUtf8(const std::string& bytes)
{
    return textFromUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

}
