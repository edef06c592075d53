/*
 * Keeps the set of layers with running animations and a repeating timer that runs only while the
 * set has members. Layers enter and leave the set themselves, through the two calls at the end. A
 * tick reads the clock once into m_frameTime, then has the registered layers drop what has ended
 * by that time. Animated values are worked out from the stored time, so layers drawn in one frame
 * agree.
 */
#include "Platform/Layers/Animator.h"

#include "Platform/Layers/Layer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <vector>

namespace kiteline {

namespace {

bool s_enabled = true;

// One frame of a 60 Hz display.
constexpr int tickMilliseconds = 16;

double steadySeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

}

Animator& Animator::shared()
{
    // Held by pointer and not deleted, so a layer destroyed late in program exit can still
    // deregister.
    static Animator* instance = new Animator;
    return *instance;
}

Animator::Animator()
    : m_timer(new QTimer(this))
{
    m_timer->setInterval(tickMilliseconds);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &Animator::tick);
    m_frameTime = now();
}

bool Animator::isEnabled() { return s_enabled; }

void Animator::setEnabled(bool enabled)
{
    s_enabled = enabled;
    if (enabled)
        return;
    // Running animations jump to their ends.
    Animator& animator = shared();
    // A copy, because removeAllAnimations takes the layer out of m_layers while the loop runs.
    const std::vector<Layer*> layers(animator.m_layers.begin(), animator.m_layers.end());
    for (Layer* layer : layers)
        layer->removeAllAnimations();
}

void Animator::setClock(std::function<double()> clock)
{
    m_clock = std::move(clock);
    m_frameTime = now();
}

double Animator::now() const { return m_clock ? m_clock() : steadySeconds(); }

bool Animator::isRunning() const { return m_timer->isActive(); }

void Animator::tick()
{
    m_frameTime = now();
    // A completion block run by one layer may end or start the animations of others.
    const std::vector<Layer*> layers(m_layers.begin(), m_layers.end());
    // A layer gone from the set may be destroyed, so its pointer is followed only after the
    // lookup.
    for (Layer* layer : layers) {
        if (m_layers.count(layer))
            layer->pruneFinishedAnimations(m_frameTime);
    }
    updateTimer();
}

void Animator::layerStartedAnimating(Layer& layer)
{
    // Ticks stop while the set is empty, so the frame time may be old.
    if (m_layers.empty())
        m_frameTime = now();
    m_layers.insert(&layer);
    updateTimer();
}

void Animator::layerStoppedAnimating(Layer& layer)
{
    m_layers.erase(&layer);
    updateTimer();
}

void Animator::updateTimer()
{
    if (m_layers.empty())
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

}
