#pragma once

namespace kzev {

/** A page of a property sheet: filled each time it is shown, written back each time it is left. */
class IPropertyPage {
public:
    virtual ~IPropertyPage() = default;
    virtual void OnSetActive() = 0;
    virtual void OnKillActive() = 0;
    /**
     * Asked before the page is left (another page, OK): true when a field holds what the page cannot take;
     * the page has said why and gone back to the field, and the sheet stays on it with nothing written.
     */
    [[nodiscard]] virtual bool refusesToLeave() { return false; }
};

} // namespace kzev
