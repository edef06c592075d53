/*
 * Translates grid types to their names and back. The reverse lookup compares the text with name()
 * for each entry of allGridTypes, so a new case has to be added to both the switch and that array.
 */
#include "Model/Graph/Grid.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"

namespace kiteline {

QString name(GridType type)
{
    switch (type) {
    case GridType::noGrid: return QStringLiteral("noGrid");
    case GridType::dots: return QStringLiteral("dots");
    case GridType::quad: return QStringLiteral("quad");
    case GridType::hexagons: return QStringLiteral("hexagons");
    case GridType::diamonds: return QStringLiteral("diamonds");
    case GridType::circles: return QStringLiteral("circles");
    case GridType::hearts: return QStringLiteral("hearts");
    }
    // Reached only for a value that is none of the enumerators.
    return QStringLiteral("noGrid");
}

GridType gridTypeFromString(const QString& string)
{
    for (GridType type : allGridTypes) {
        if (string == name(type))
            return type;
    }
    KL_THROW("init(string:)", QStringLiteral("Can not create GridType from ") + string);
}

}
