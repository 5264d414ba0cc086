// The editor's own texts, exactly as the user sees them.
#pragma once

#include <QStringView>

namespace kv::editor::text {

inline constexpr QStringView kWindowTitle = u"Korvane输入法 皮肤编辑器";
inline constexpr QStringView kAboutItem = u"关于Korvane输入法 皮肤编辑器";

// The ampersand marks F as the menu's keyboard mnemonic in Qt; it is not shown.
inline constexpr QStringView kMenuFile = u"文件(&F)";
// The shortcut in brackets is only label text; the string binds no key.
inline constexpr QStringView kMenuNew = u"新建 (Ctrl+N)";
inline constexpr QStringView kMenuOpen = u"打开 (Ctrl+O)";
inline constexpr QStringView kMenuSave = u"保存 (Ctrl+S)";
inline constexpr QStringView kMenuSaveAs = u"另存为";
inline constexpr QStringView kMenuSaveInstall = u"保存并安装";
inline constexpr QStringView kMenuExit = u"退出";
inline constexpr QStringView kMenuHelp = u"帮助(&H)";
inline constexpr QStringView kMenuAbout = u"关于";
inline constexpr QStringView kMenuUsage = u"使用帮助";

// The bound is written out as six, so another tab needs the bound changed as well as a name added.
inline constexpr QStringView kTabNames[6] = {u"信息",     u"字体",     u"状态栏",
                                             u"横排窗口", u"竖排窗口", u"检错"};

// File dialogs.
inline constexpr QStringView kSkinFilter = u"Korvane输入法皮肤文件 (*.kvskn)";
// Without a dot, the form a save dialog's default suffix takes.
inline constexpr QStringView kSkinSuffix = u"kvskn";
// Holds a wildcard; ChooseSaveFile ignores initial names containing '*', so passed there it starts
// the dialog with an empty name.
inline constexpr QStringView kSkinInitialName = u"*.kvskn";
inline constexpr QStringView kSaveTitle = u"保存";

// Messages.
inline constexpr QStringView kSavedOpened = u"  皮肤文件保存成功。  ";
// Its blanks differ from kSavedOpened's and are part of what the user sees; trimming either
// changes the box.
inline constexpr QStringView kSavedChosen = u"    皮肤文件保存成功。 ";
inline constexpr QStringView kSaveFailed = u"皮肤文件保存失败。";
inline constexpr QStringView kCannotEdit = u"文件不支持编辑，请重新选择。";
inline constexpr QStringView kWrongFormat = u"文件格式不正确。";
inline constexpr QStringView kInstallMissing = u"皮肤安装失败，请先安装Korvane输入法";
// %1: the help page's file or address.
inline constexpr QStringView kHelpUnopened = u"无法打开使用帮助，请在浏览器中打开：\n%1";

// The save question.
inline constexpr QStringView kSaveQuestion = u"是否保存正在编辑的皮肤？";
// The three button labels of CDlgMessageBoxClose, shown with kSaveQuestion.
inline constexpr QStringView kYes = u"是";
inline constexpr QStringView kNo = u"否";
inline constexpr QStringView kCancel = u"取消";

// About boxes.
inline constexpr QStringView kAboutCaption = u"关于";
inline constexpr QStringView kAboutProduct = u"Korvane输入法 皮肤编辑器(V1.1)";

}  // namespace kv::editor::text
