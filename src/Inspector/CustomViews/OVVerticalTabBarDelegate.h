#pragma once

#include <QString>

namespace kiteline {

// Hears which item of a vertical tab bar the user chose. A delegate is a QObject that also adopts
// this interface; the bar holds it weakly.
class OVVerticalTabBarDelegate
{
public:
    virtual ~OVVerticalTabBarDelegate() = default;
    virtual void verticalTabBarDidSelectItem(const QString& identifier) = 0;
};

}
