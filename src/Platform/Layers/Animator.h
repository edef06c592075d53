#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <unordered_set>

class QTimer;

namespace kiteline {

class Layer;

// Drives every running layer animation from one 60 Hz timer that runs only while some layer is
// animating. Each tick advances the frame time, drops finished animations (running the completion
// of their transactions) and tells the trees of the animated layers that they changed.
// Main thread only.
class Animator : public QObject
{
    Q_OBJECT
public:
    static Animator& shared();

    // While disabled no animation starts and changes show at once. Enabled unless switched off;
    // test programs switch it off so drawing is deterministic.
    static bool isEnabled();
    static void setEnabled(bool enabled);

    // The time animations are evaluated at, in seconds of a monotonic clock; it moves at ticks.
    double frameTime() const { return m_frameTime; }
    // Replaces the clock (seconds); null puts back the steady clock.
    void setClock(std::function<double()> clock);
    double now() const;

    bool isRunning() const;
    int animatedLayerCount() const { return int(m_layers.size()); }

    // Advances to the clock's time at once, as a tick does.
    void tick();

    // For layers.
    void layerStartedAnimating(Layer& layer);
    void layerStoppedAnimating(Layer& layer);

private:
    Animator();
    void updateTimer();

    QTimer* m_timer;
    std::unordered_set<Layer*> m_layers;
    std::function<double()> m_clock;
    double m_frameTime = 0.0;
};

// Switches the animator on or off for the lifetime of the guard.
class ScopedAnimatorEnabled
{
public:
    explicit ScopedAnimatorEnabled(bool enabled)
        : m_previous(Animator::isEnabled())
    {
        Animator::setEnabled(enabled);
    }
    ~ScopedAnimatorEnabled() { Animator::setEnabled(m_previous); }
    ScopedAnimatorEnabled(const ScopedAnimatorEnabled&) = delete;
    ScopedAnimatorEnabled& operator=(const ScopedAnimatorEnabled&) = delete;

private:
    bool m_previous;
};

}
