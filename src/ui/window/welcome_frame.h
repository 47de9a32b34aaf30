// The frame that greets the person on the program's first run.
#pragma once

#include <QFrame>

namespace scalora {

class WelcomeFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr double width_twips = 7095;
    static constexpr double height_twips = 4215;
    static constexpr double top_twips = 900;

    explicit WelcomeFrame(QWidget* parent = nullptr);

    // Fills in the welcome text (done when the frame is shown).
    void set_welcome_text();

signals:
    // Its Start button: the welcome goes, and the sizes come into view.
    void started();
};

}  // namespace scalora
