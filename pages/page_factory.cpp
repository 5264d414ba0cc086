#include "pages/dlg_check.h"
#include "pages/dlg_input_window.h"
#include "pages/dlg_skin_font.h"
#include "pages/dlg_skin_info.h"
#include "pages/dlg_skin_status.h"
#include "pages/idlg.h"

namespace kv::pages {

PageSet CreatePages(QWidget* parent) {
    PageSet set;
    set.info = new CDlgSkinInfo(parent);
    set.font = new CDlgSkinFont(parent);
    set.status = new CDlgSkinStatus(parent);
    set.horizontal = new CDlgInPutWindow(parent);
    set.vertical = new CDlgInPutWindow(parent);
    set.check = new CDlgCheck(parent);
    return set;
}

}  // namespace kv::pages
