/*
 * Turns an affinity into a fixed lowercase word; a value other than left or above gives the
 * opposite word.
 */
#include "Model/Graph/Affinity.h"

namespace kiteline {

QString name(HorizontalAffinity affinity)
{
    return affinity == HorizontalAffinity::left ? QStringLiteral("left") : QStringLiteral("right");
}

QString name(VerticalAffinity affinity)
{
    return affinity == VerticalAffinity::above ? QStringLiteral("above") : QStringLiteral("below");
}

}
