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
    // The designed size: the box is never smaller, and grows when its texts
    // at their designed size need more room.
    static constexpr double form_width = 5490;
    static constexpr double form_height = 6585;

    explicit AboutDialog(MainWindow& window);

    // The text of lblDescription: what the program does.
    static std::string description_text();
    // The address lines below it, each a caption and an address.
    static std::string email_caption() { return "Email:"; }
    static std::string web_site_caption() { return "Web site:"; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rectangle: the description, and below it the addresses.
    void build_box();
    void place_lines();

    MainWindow& window_;

    QLabel* picIcon;
    QLabel* lblVersion;
    QWidget* frmBox;  // the rectangle around the description and the addresses
    QLabel* lblDescription;
    QLabel* lblEmailCaption;
    QLabel* lblEmail;
    QLabel* lblWebCaption;
    QLabel* lblWeb;
    QFrame* linTop;
    QFrame* linBottom;
    QFrame* linLeft;
    QFrame* linRight;
    QLabel* Label1;
    QPushButton* cmdOK;
};

}  // namespace scalora
