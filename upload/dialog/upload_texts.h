// The upload's texts, exactly as the user sees them.
#pragma once

#include <QStringView>

namespace kv::upload::text {

inline constexpr QStringView kQuestion =
    u"上传的皮肤审核通过后将发布于输入法皮肤\n管理的在线皮肤中，是否继续上传？";
inline constexpr QStringView kUploading = u"皮肤正在上传中...";
inline constexpr QStringView kSucceeded = u"      皮肤上传成功，请耐心等待官方审核结果。";
inline constexpr QStringView kFailed = u"      皮肤上传失败，请检查网络设置。";
inline constexpr QStringView kCancel = u"取消";
inline constexpr QStringView kOk = u"确定";

// Names a screen reader gives the controls that have no text of their own.
inline constexpr QStringView kProgressName = u"上传进度";
inline constexpr QStringView kPercentName = u"上传百分比";
inline constexpr QStringView kMessageName = u"上传状态";
inline constexpr QStringView kSuccessPictureName = u"上传成功";
inline constexpr QStringView kFailurePictureName = u"上传失败";

}  // namespace kv::upload::text
