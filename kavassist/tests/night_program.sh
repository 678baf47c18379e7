# The simulated night's program folder, shared by the night GUI test and the demo of
# tools/kavassist.sh (sourced): the step-macro runner and atlas viewer stand-ins beside the
# program, the step macro, and a settings file whose camera profile 1 runs step macros (renamed
# images, the atlas after each image, countdown mode; images in "images", the log in "log").
NIGHT_FIXTURES=$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures/plan" && pwd)

# night_program <program folder> <its Windows path> <doubles folder> <macro's place, '\' between folders>
night_program() {
  local folder=$1 win=$2 doubles=$3 macro=$4
  mkdir -p "$folder/images"
  cp "$doubles/Moltrun.exe" "$doubles/Skelpeek.exe" "$folder/"
  cp "$NIGHT_FIXTURES/night_macro.txt" "$folder/${macro//\\//}"
  printf '%s\r\n' '[Camera]' 'Type= 1' 'DelayTime=2.0' 'ExpTime=0' 'LogTiming=0' 'ImageFileName= 2' \
    '[CCD-0]' 'Name=MaxIm DL 直接制御' 'StartLimit= 0' '[CCD-1]' 'Name=ステップマクロ撮影' 'Filter=L,R,G,B' \
    'Binning=1x1,2x2' 'Darkframe=なし' 'Flatfield=なし' "Macro=$win\\$macro" "ImagePath=$win\\images" \
    'Extension=fit' "LogPath=$win\\log" 'SetPoint=-10.0' 'StartLimit= 0' '[Aladin]' 'Aladin=2' \
    '[PUBLIC]' 'timePreProc1= 1' 'timePreProc2= 0' 'timeExp= 0' 'optCountDown=True' |
    iconv -f UTF-8 -t CP932 >"$folder/KAVassist.ini"
}

# camera_program <program folder> <its Windows path> <doubles folder> <macro's place>: the same
# night on camera profile 0, the direct camera window: the macro presses "Connect" for
# preparation 1, "Exposure" for every exposure and "WarmUp" for the closing step; the camera
# cools 2 minutes per 10 °C to -10 °C, the first slew waits for it, the warm-up takes a minute,
# and the Quellor.exe stand-in sits in the Trova folder. Images keep the camera's "IMG_" names.
camera_program() {
  local folder=$1 win=$2 doubles=$3 macro=$4
  night_program "$folder" "$win" "$doubles" "$macro"
  cp "$NIGHT_FIXTURES/camera_macro.txt" "$folder/${macro//\\//}"
  mkdir -p "$folder/Trova"
  cp "$doubles/Quellor.exe" "$folder/Trova/"
  printf '%s\r\n' '[Camera]' 'Type= 0' 'DelayTime=2.0' 'ExpTime=0' 'LogTiming=0' 'ImageFileName= 0' \
    '[CCD-0]' 'Name=直接制御' 'Filter=L,R,G,B' 'Binning=1x1,2x2' 'Darkframe=なし' 'Flatfield=なし' \
    "Macro=$win\\$macro" "ImagePath=$win\\images" 'Extension=fit' "LogPath=$win\\log" \
    'SetPoint=-10.0' 'SetSpeed=2.0' 'WarmUpTime=1.0' 'StartLimit= 1' \
    '[CCD-1]' 'Name=ステップマクロ撮影' "Macro=$win\\$macro" "ImagePath=$win\\images" "LogPath=$win\\log" \
    '[Aladin]' 'Aladin=0' '[PUBLIC]' 'timePreProc1= 1' 'timePreProc2= 0' 'timeExp= 1' 'optCountDown=True' |
    iconv -f UTF-8 -t CP932 >"$folder/KAVassist.ini"
}
