// What a window painted through the stand-in's device context (the recording's lines: colours,
// fonts, pens, lines, fills, text, icons), drawn again with QPainter.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QPainter;

namespace tvx::qtview {

void ReplayDrawing(QPainter& painter, const std::vector<std::string>& drawing);

// A control of the program's own class that paints itself: shows its recording.
class PaintedControl : public QWidget {
public:
    explicit PaintedControl(QWidget* parent) : QWidget(parent) {}
    void SetDrawing(std::vector<std::string> drawing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::string> m_drawing;
};

} // namespace tvx::qtview
