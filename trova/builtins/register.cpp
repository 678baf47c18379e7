/*
 * Fills the library's part of the builtin catalogue and connects the clean-up calls for the end of
 * a script's run. The function families write in turn through one filler, bound to the catalogue
 * and to the Library owner, so a new family takes effect only once its register call joins that
 * list. The service table receives function addresses, which are stored here and called later by
 * whoever holds the table.
 */
#include "trova/builtins/register.h"

#include "trova/builtins/array_builtins.h"
#include "trova/builtins/array_convert_builtins.h"
#include "trova/builtins/char_code_builtins.h"
#include "trova/builtins/dialog_builtins.h"
#include "trova/builtins/file_slots.h"
#include "trova/builtins/getdir_builtin.h"
#include "trova/builtins/ini_builtins.h"
#include "trova/builtins/power_builtin.h"
#include "trova/builtins/process_builtins.h"
#include "trova/builtins/sensor_builtin.h"
#include "trova/builtins/sound_builtin.h"
#include "trova/builtins/speech_builtins.h"
#include "trova/builtins/string_builtins.h"
#include "trova/builtins/system_query_builtins.h"
#include "trova/builtins/wait_time_builtins.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/services.h"

namespace trova {

void RegisterLibraryBuiltins(TBuiltinCatalogue& catalogue) {
  TBuiltinFiller fill(catalogue, TBuiltinOwner::Library);
  // One line per family; a family's rows not filled yet give "Not available in this
  // build: NAME".
  RegisterStringBuiltins(fill);
  RegisterCharCodeBuiltins(fill);
  RegisterWaitTimeBuiltins(fill);
  RegisterArrayBuiltins(fill);
  RegisterArrayConvertBuiltins(fill);
  RegisterFileBuiltins(fill);
  RegisterIniBuiltins(fill);
  RegisterGetDirBuiltin(fill);
  RegisterDialogBuiltins(fill);
  RegisterProcessBuiltins(fill);
  RegisterSystemQueryBuiltins(fill);
  RegisterPowerBuiltin(fill);
  RegisterSoundBuiltin(fill);
  RegisterSensorBuiltin(fill);
  RegisterSpeechBuiltins(fill);
}

void WireLibraryServices(TScriptServices& services) {
  // Plain functions without a bound object fit these slots, so each one has to find its own state
  // when it is called. The dialog services are set by their own module.
  services.CloseFileSlots = &CloseFileSlots;
  WireDialogServices(services);
  services.CpuRateClose = &CpuRateClose;
  services.StopSpeech = &StopSpeech;
}

}  // namespace trova
