// The About box: the logo, the version and build date, what the program
// does with the support and web addresses, and the product line.
#pragma once

#include <QDialog>

#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace scalora {

class MainWindow;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr double form_width = 5490;
    static constexpr double form_height = 6585;

    explicit AboutDialog(MainWindow& window);

    // The text of lblDescription.
    static std::string description_text();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();

    MainWindow& window_;

    QLabel* picIcon;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QFrame* linTop;
    QFrame* linBottom;
    QFrame* linLeft;
    QFrame* linRight;
    QLabel* Label1;
    QPushButton* cmdOK;
};

}  // namespace scalora
