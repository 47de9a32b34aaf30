// The sizes in view: the main window's own area, while no panel is up,
// shows each named size as a button with its name, description and a
// one-line summary. A button does what the size's menu entry does, and
// pictures or a folder dropped on it are resized with that size.
#pragma once

#include "profiles/settings.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace scalora {

class SizesView : public QWidget {
    Q_OBJECT
public:
    explicit SizesView(QWidget* parent = nullptr);

    // Rebuilds the buttons from the ten slots of the settings file.
    void refresh(const Settings& settings);

    // The slot index (0 to 9) of the button at `pos` (in this widget's
    // coordinates), or -1.
    int slot_at(const QPoint& pos) const;

    // The buttons, in slot order, for the sizes that have a name.
    const std::vector<QPushButton*>& buttons() const { return buttons_; }

signals:
    void size_chosen(int slot_index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay_out();

    QLabel* lblChoose;
    QLabel* lblDropHint;
    std::vector<QPushButton*> buttons_;
};

}  // namespace scalora
