#include "pages/dlg_skin_status.h"
#include "pages/idlg.h"
#include "pages/placeholder_pages.h"

namespace kv::pages {

PageSet CreatePages(QWidget* parent) {
    PageSet set;
    set.info = new PlaceholderInfoPage(parent);
    set.font = new PlaceholderPage<IDlg>(parent);
    set.status = new CDlgSkinStatus(parent);
    set.horizontal = new PlaceholderWindowPage(parent);
    set.vertical = new PlaceholderWindowPage(parent);
    set.check = new PlaceholderPage<IDlg>(parent);
    return set;
}

}  // namespace kv::pages
