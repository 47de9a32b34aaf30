// The Options dialog: the sample picture that the Sample buttons resize, and
// the restoring of the default settings file.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace scalora {

class MainWindow;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Form load: the label shows the "Sample" setting.
    explicit OptionsDialog(MainWindow& window);

private:
    void browse();
    void restore_defaults();
    void ok();
    void help();

    MainWindow& window_;

    QLabel* lblSample;
    QLabel* lblImage;
    QPushButton* cmdbrowse;
    QLabel* lblReset;
    QPushButton* cmdDefaults;
    QPushButton* cmdOk;
    QPushButton* cmdHelp;
    QPushButton* cmdCancel;
};

}  // namespace scalora
