// The Custom Sizes dialog: the names of the ten size slots in use, and Add,
// Edit and Delete of sizes. Adding and editing happen in the size editor,
// which reads and sets this dialog's public variables.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QListWidget;
class QPushButton;

namespace scalora {

class MainWindow;

class SizesDialog : public QDialog {
    Q_OBJECT
public:
    // Form load: Edit and Delete disabled, for_edit False.
    explicit SizesDialog(MainWindow& window);

    std::int16_t NumSizes = 0;  // slots in use at the last ShowSizeList
    std::string OldSizeNumber;  // the section being edited; "" while adding
    bool for_edit = false;      // Edit opened the editor, which has not finished loading

    // Refills the list from the settings file and sets Add, Edit and Delete.
    void ShowSizeList();

    // Shows the dialog modally until Done. The editor hides the dialog while
    // it is open; after its Ok or Cancel the dialog goes on.
    void run();

    // Asked by the size editor when it closes after saving: the dialog shows
    // again as soon as the editor is gone.
    void show_again() { show_again_ = true; }

    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string SelectedSizeNumber() const;
    void add();
    void edit();
    void remove();
    void open_editor();

    MainWindow& window_;
    bool show_again_ = false;

    QListWidget* lstSizes;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QPushButton* cmdDone;
};

}  // namespace scalora
