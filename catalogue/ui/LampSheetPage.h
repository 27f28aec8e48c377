#pragma once

#include <functional>
#include <vector>

class CKzevDoc;
class CLampSystem;

namespace kzev {

/**
 * What the pages of the lamp-system sheet share: the document, the room and
 * lamp-system indexes, the sheet's working copy, the push that copies
 * the working copy into the document while the sheet is open, and the
 * restore that gives the room the lamp systems an undo step holds.
 */
struct LampSheetContext {
    CKzevDoc* doc = nullptr;
    int room = -1;
    int lampSystem = -1;
    CLampSystem* working = nullptr;
    std::function<void()> push;
    std::function<void(const std::vector<CLampSystem>&)> restore;
};

/** A page of the lamp-system sheet: filled as it is shown, written back as it is left. */
class ILampSheetPage {
public:
    virtual ~ILampSheetPage() = default;
    /** Fills the page from the working copy. */
    virtual void OnSetActive() = 0;
    /** Writes the page into the working copy and pushes it into the document. */
    virtual void OnKillActive() = 0;
    /**
     * Asked before the page is left (another page, OK, "Použít"): true when a field holds what the page
     * cannot take; the page has said why and gone back to the field, and the sheet stays on it.
     */
    [[nodiscard]] virtual bool refusesToLeave() { return false; }
};

} // namespace kzev
