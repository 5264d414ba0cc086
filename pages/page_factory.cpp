/*
 * Creates each tab's page lazily and at most once. CreatePage returns the page the PageSet already
 * holds for that tab; otherwise it constructs the page, stores it in the matching field and
 * returns it. The horizontal and vertical tabs get separate instances of the same class. Tab
 * numbers outside the six known ones give nullptr from both At and CreatePage.
 */
#include "pages/dlg_check.h"
#include "pages/dlg_input_window.h"
#include "pages/dlg_skin_font.h"
#include "pages/dlg_skin_info.h"
#include "pages/dlg_skin_status.h"
#include "pages/idlg.h"

namespace kv::pages {

IDlg* PageSet::At(int tab) const {
    switch (tab) {
        case kTabInfo:
            return info;
        case kTabFont:
            return font;
        case kTabStatus:
            return status;
        case kTabHorizontal:
            return horizontal;
        case kTabVertical:
            return vertical;
        case kTabCheck:
            return check;
        default:
            return nullptr;
    }
}

IDlg* CreatePage(PageSet& set, int tab, QWidget* parent) {
    if (IDlg* made = set.At(tab)) return made;
    switch (tab) {
        case kTabInfo:
            return set.info = new CDlgSkinInfo(parent);
        case kTabFont:
            return set.font = new CDlgSkinFont(parent);
        case kTabStatus:
            return set.status = new CDlgSkinStatus(parent);
        case kTabHorizontal:
            return set.horizontal = new CDlgInPutWindow(parent);
        case kTabVertical:
            return set.vertical = new CDlgInPutWindow(parent);
        case kTabCheck:
            return set.check = new CDlgCheck(parent);
        default:
            return nullptr;
    }
}

}  // namespace kv::pages
