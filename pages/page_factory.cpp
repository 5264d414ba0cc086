#include "pages/dlg_input_window.h"
#include "pages/idlg.h"
#include "pages/placeholder_pages.h"

namespace kv::pages {

PageSet CreatePages(QWidget* parent) {
    PageSet set;
    set.info = new PlaceholderInfoPage(parent);
    set.font = new PlaceholderPage<IDlg>(parent);
    set.status = new PlaceholderStatusPage(parent);
    set.horizontal = new CDlgInPutWindow(parent);
    set.vertical = new CDlgInPutWindow(parent);
    set.check = new PlaceholderPage<IDlg>(parent);
    return set;
}

}  // namespace kv::pages
