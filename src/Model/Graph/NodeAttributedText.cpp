#include "Model/Graph/NodeAttributedText.h"

#include "Platform/Values/FontCatalog.h"

namespace kiteline {

TextAttributes NodeAttributedText::textAttributes() const
{
    const QFont drawn = qfont(font);
    TextAttributes attributes;
    // The drawing font's pixel size is whole; the stored point size is what the text is set in.
    attributes.font = TextFont { drawn.family(), font.pointSize, drawn.weight() >= QFont::DemiBold,
        drawn.style() != QFont::StyleNormal };
    attributes.foregroundColor = foregroundColor;
    attributes.isUnderlined = isUnderlined;
    attributes.underlineColor = underlineColor;
    attributes.isStrikeThrough = isStrikeThrough;
    attributes.strikeThroughColor = strikeThroughColor;
    attributes.paragraphStyle = paragraphStyle;
    return attributes;
}

}
