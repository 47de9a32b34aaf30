// The message boxes of the windowed program. Each carries the program's name
// as its title and an OK button only; texts are shown as plain text, so a
// file name with '<' in it is never read as markup.
#pragma once

#include <string>

class QWidget;

namespace scalora {

// A box without an icon: the engine's reports and the boxes that a
// behaviour shows itself.
void show_plain_box(QWidget* parent, const std::string& text);

// The answers of the questions below; closing a question's box answers
// No when it has no Cancel button, else Cancel.
enum class BoxAnswer { yes, no, cancel };

// A question with the buttons Yes and No; Enter gives `default_answer`.
BoxAnswer ask_yes_no(QWidget* parent, const std::string& text, BoxAnswer default_answer = BoxAnswer::yes);

// A question with the buttons Yes, No and Cancel; Enter gives `default_answer`.
BoxAnswer ask_yes_no_cancel(QWidget* parent, const std::string& text, BoxAnswer default_answer = BoxAnswer::yes);

// Why a picture could not be shown.
enum class ImageError {
    missing_file,   // the file does not exist
    not_a_picture,  // the file is not a picture that can be shown
    other,          // anything else
};

// The text of show_image_error: a line end, the line for the error, and two
// line ends; the trailing blanks of each line belong to it.
std::string image_error_text(ImageError error, const std::string& image_name);

// The exclamation box of a picture that could not be opened or shown.
void show_image_error(QWidget* parent, ImageError error, const std::string& image_name);

}  // namespace scalora
