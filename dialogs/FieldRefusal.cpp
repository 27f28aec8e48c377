/*
 * Warns why a field's text is refused, puts the focus back in that field, and answers true.
 */
#include "dialogs/FieldRefusal.h"

#include "platform/Services.h"

#include <QWidget>

namespace kzev {

bool refuseField(QWidget& field, const std::string& message)
{
    (void)services().messageBox->show(message, MessageIcon::Warning, MessageButtons::Ok);
    field.setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace kzev
