#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace kiteline {

// The coding path of the value being written, turned into texts only when a write fails.
// Keys are held by address: each must outlive its step.
class JsonPathTrail {
public:
    void push(const std::string& key) { m_steps.push_back({ &key, -1 }); }
    void push(qsizetype index) { m_steps.push_back({ nullptr, index }); }
    void pop() { m_steps.pop_back(); }
    QStringList list() const
    {
        QStringList path;
        for (const Step& step : m_steps)
            path.append(step.key ? QString::fromStdString(*step.key) : QStringLiteral("Index %1").arg(step.index));
        return path;
    }

private:
    struct Step {
        const std::string* key;
        qsizetype index;
    };
    std::vector<Step> m_steps;
};

}
