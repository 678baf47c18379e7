// The settings dialog's fixed texts.
#pragma once

namespace kav::settings::text {

inline constexpr const wchar_t* kCaption = L"環境設定";
inline constexpr const wchar_t* kPages[] = {L"全般", L"カメラ別制御", L"リモートレリーズ", L"オプション"};
inline constexpr const wchar_t* kSoundNames[] = {L"開始シャッター音", L"終了シャッター音",
                                                 L"連続撮影終了音", L"画像転送の完了音",
                                                 L"連続撮影停止音", L""};
inline constexpr const wchar_t* kNewCamera = L"新しいカメラ";
inline constexpr const wchar_t* kAddQuestion = L"新規にカメラを追加しますか？";
inline constexpr const wchar_t* kAddTitle = L"カメラの新規追加";
inline constexpr const wchar_t* kDeleteQuestion = L"を削除してもよろしいですか？";
inline constexpr const wchar_t* kDeleteTitle = L"カメラの削除";
inline constexpr const wchar_t* kNoPort = L"使用しない";
inline constexpr const wchar_t* kFolderTitle = L"フォルダを指定してください";
inline constexpr const wchar_t* kAllFilesFilter = L"すべてのファイル(*.*)";

}  // namespace kav::settings::text
