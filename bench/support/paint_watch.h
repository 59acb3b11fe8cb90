#pragma once

#include <functional>

#include <QObject>

// Watches a widget's paint events: tells whether one arrived while a condition held. The event
// filter sees the event before the widget paints, and the paint is over once the event loop
// call that delivered it returns.
class PaintWatch final : public QObject {
public:
    PaintWatch(QObject* watched, std::function<bool()> condition);

    bool Painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> condition_;
    bool painted_ = false;
};
