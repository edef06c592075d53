#pragma once

#include <QString>

#include <exception>
#include <source_location>

namespace kiteline {

// What one table loader of a document read could not read. Loaders never throw; they put a default
// in place and report one of these.
struct ProjectLoadingProblem {
    enum class Kind { minorProblem, majorProblem, absoluteWorldEndingCatastrophicProblem };

    Kind kind = Kind::minorProblem;
    QString text;

    static ProjectLoadingProblem minorProblem(const QString& text) { return { Kind::minorProblem, text }; }
    static ProjectLoadingProblem majorProblem(const QString& text) { return { Kind::majorProblem, text }; }
    static ProjectLoadingProblem absoluteWorldEndingCatastrophicProblem(const QString& text)
    {
        return { Kind::absoluteWorldEndingCatastrophicProblem, text };
    }

    // "<source file>:<line> => <localized description of the error>", naming the guard that caught it.
    static ProjectLoadingProblem minorProblem(
        const std::exception& error, std::source_location where = std::source_location::current());
    // The text of the source-location form.
    static QString locatedText(const QString& description, std::source_location where);

    bool isCatastrophic() const { return kind == Kind::absoluteWorldEndingCatastrophicProblem; }

    friend bool operator==(const ProjectLoadingProblem& a, const ProjectLoadingProblem& b)
    {
        return a.kind == b.kind && a.text == b.text;
    }
};

}
