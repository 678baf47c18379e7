/*
 * Keeps a window's size and position as text values in the position file, in the section named
 * after the form; loading falls back to a fixed size, and saving leaves the file alone while the
 * form is not loaded.
 */
#include "kavassist/settings_log/geometry.h"

#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::settings {

void StoredFormSize(const std::wstring& height, const std::wstring& width, int* outHeight,
                    int* outWidth) {
  const long h = IntegerOf(height), w = IntegerOf(width);
  // One zero discards the pair: "0" with "9000" gives 8677 x 13005, so a stored side is not mixed
  // with a default one.
  if (h != 0 && w != 0) {
    *outHeight = static_cast<int>(h);
    *outWidth = static_cast<int>(w);
  } else {
    *outHeight = 8677;
    *outWidth = 13005;
  }
}

void LoadFormSize(forms::Form& form) {
  const std::wstring& file = Settings().PositionIniPath;
  int height = 0, width = 0;
  StoredFormSize(GetIniValue(file, form.Name(), L"Height"), GetIniValue(file, form.Name(), L"Width"),
                 &height, &width);
  // Width comes first here, while StoredFormSize takes and returns height first.
  form.SetSizeTwips(width, height);
}

void SaveFormPosition(forms::Form& form) {
  if (!form.Loaded()) return;
  const std::wstring& file = Settings().PositionIniPath;
  PutIniValue(file, form.Name(), L"Left", PlainNumber(form.LeftTwips()));
  PutIniValue(file, form.Name(), L"Top", PlainNumber(form.TopTwips()));
}

void SaveFormSize(forms::Form& form) {
  if (!form.Loaded()) return;
  const std::wstring& file = Settings().PositionIniPath;
  PutIniValue(file, form.Name(), L"Height", PlainNumber(form.HeightTwips()));
  PutIniValue(file, form.Name(), L"Width", PlainNumber(form.WidthTwips()));
}

}  // namespace kav::settings
