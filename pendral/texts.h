// The window's fixed texts.
#pragma once

namespace pendral::text {

inline constexpr const wchar_t* kCaption = L"PENDRAL  for 95/98/Me/2000/XP/Vista/7";
inline constexpr const wchar_t* kBoxTitle = L"PENDRAL";
inline constexpr const wchar_t* kToolbarExitTip = L"[ﾌｧｲﾙ]-[終了]";
// CreatePage indexes this by page number, so the order must be that of the pages: the runtime
// pages are 2 to 4.
inline constexpr const wchar_t* kTabCaptions[] = {L"説明", L"コントロール", L"ランタイム１",
                                                  L"ランタイム２", L"ランタイム３"};
inline constexpr const wchar_t* kEndButton = L"終了";
// Shown only where the platform has no text of its own for a failed control.
inline constexpr const wchar_t* kControlNotCreatedEn = L"The control cannot be created.";
inline constexpr const wchar_t* kControlNotCreatedJa = L"コントロールを作成できません。";

// A face name has to match the installed font, so the full-width letters matter.
inline constexpr const wchar_t* kDescriptionFont = L"ＭＳ Ｐゴシック";
// A macro, because only literals join with their neighbours at compile time; a constexpr pointer
// could not.
#define PENDRAL_RUNTIME_NAME L"フォーム 6.0 (SP6)"
inline constexpr const wchar_t* kLabel46 = PENDRAL_RUNTIME_NAME L" ランタイム インストール・テストプログラム";
inline constexpr const wchar_t* kLabel47 = L"95/98/Me/2000/XP/Vista/7 対応";
// The text quotes the tab names, so it has to change together with kTabCaptions.
inline constexpr const wchar_t* kLabel44 =
    PENDRAL_RUNTIME_NAME
    L" ランタイムファイルが正常にインストールされている場合は、「ランタイム１」～「ランタイム３」タブの"
    L"ファイル名の右横に「サイズは○○バイトです。」というメッセージが表示されます。"
    L"インストールされていない場合は、エラーメッセージが表示されます。";
inline constexpr const wchar_t* kLabel41 =
    L"正常にインストールされたことが確認できましたら、このソフト自体をアンインストールして構いません。"
    L"アンインストールは、コントロールパネルで行って下さい。";
#undef PENDRAL_RUNTIME_NAME

}  // namespace pendral::text
