#pragma once

#include <string>

class QWidget;

namespace kzev {

/**
 * Says why a field's text cannot be taken and puts the focus back in the field, for the user to mend it there.
 * Always true: what a page that refuses to be left answers.
 */
bool refuseField(QWidget& field, const std::string& message);

} // namespace kzev
