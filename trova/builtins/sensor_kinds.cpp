/*
 * Looks up a kind number in a fixed table and turns a reported PROPVARIANT into a script Value.
 * SensorBuiltin gets a row from FindSensorKind, ReadFirstSensor fetches the field that row points
 * to, and SensorFieldValue converts it by the row's Result. Each converter accepts a list of
 * variant types and refuses the rest, so a field of an unexpected type gives no value, except for
 * presence, where it means FALSE. The table is constant and no function here keeps state between
 * calls, so the row pointers handed out stay valid for the rest of the program.
 */
#include "trova/builtins/sensor_kinds.h"

#include <initguid.h>  // defines the sensor GUIDs and field keys below (selectany)
#include <sensors.h>

#include <array>
#include <string_view>

namespace trova {
namespace {

// The platform headers name no barcode field: it is taken as the scanner field that
// follows the RFID tag.
constexpr PROPERTYKEY kBarcodeDataField = {
    {0xd7a59a3c, 0x3421, 0x44ab, {0x8d, 0x3a, 0x9d, 0xe8, 0xab, 0x6c, 0x4c, 0xae}}, 3};

using R = TSensorResult;

// The row keeps the addresses of both references, so the arguments must be objects that live as
// long as the table; a temporary GUID or key would leave a dangling pointer. Rows that name no
// result are read as Double.
constexpr TSensorKind Row(int32_t kind, const GUID& category, const PROPERTYKEY& field, R result = R::Double) {
  return {kind, &category, &field, result};
}

// The numbers have gaps between the families (3, 4 and 11 to 14, for example), so a kind is not an
// index into the array and has to be searched for. Each number must appear once, because the
// search stops at the first match.
const auto kKinds = std::to_array<TSensorKind>({
    Row(1, SENSOR_CATEGORY_BIOMETRIC, SENSOR_DATA_TYPE_HUMAN_PRESENCE, R::Presence),
    Row(2, SENSOR_CATEGORY_BIOMETRIC, SENSOR_DATA_TYPE_HUMAN_PROXIMITY_METERS),
    Row(5, SENSOR_CATEGORY_ELECTRICAL, SENSOR_DATA_TYPE_CAPACITANCE_FARAD),
    Row(6, SENSOR_CATEGORY_ELECTRICAL, SENSOR_DATA_TYPE_RESISTANCE_OHMS),
    Row(7, SENSOR_CATEGORY_ELECTRICAL, SENSOR_DATA_TYPE_INDUCTANCE_HENRY),
    Row(8, SENSOR_CATEGORY_ELECTRICAL, SENSOR_DATA_TYPE_CURRENT_AMPS),
    Row(9, SENSOR_CATEGORY_ELECTRICAL, SENSOR_DATA_TYPE_VOLTAGE_VOLTS),
    Row(10, SENSOR_CATEGORY_ELECTRICAL, SENSOR_DATA_TYPE_ELECTRICAL_POWER_WATTS),
    Row(15, SENSOR_CATEGORY_ENVIRONMENTAL, SENSOR_DATA_TYPE_TEMPERATURE_CELSIUS),
    Row(16, SENSOR_CATEGORY_ENVIRONMENTAL, SENSOR_DATA_TYPE_ATMOSPHERIC_PRESSURE_BAR),
    Row(17, SENSOR_CATEGORY_ENVIRONMENTAL, SENSOR_DATA_TYPE_RELATIVE_HUMIDITY_PERCENT),
    Row(18, SENSOR_CATEGORY_ENVIRONMENTAL, SENSOR_DATA_TYPE_WIND_DIRECTION_DEGREES_ANTICLOCKWISE),
    Row(19, SENSOR_CATEGORY_ENVIRONMENTAL, SENSOR_DATA_TYPE_WIND_SPEED_METERS_PER_SECOND),
    Row(20, SENSOR_CATEGORY_LIGHT, SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX),
    Row(21, SENSOR_CATEGORY_LIGHT, SENSOR_DATA_TYPE_LIGHT_TEMPERATURE_KELVIN),
    Row(22, SENSOR_CATEGORY_LIGHT, SENSOR_DATA_TYPE_LIGHT_CHROMACITY),
    Row(25, SENSOR_CATEGORY_MECHANICAL, SENSOR_DATA_TYPE_FORCE_NEWTONS),
    Row(26, SENSOR_CATEGORY_MECHANICAL, SENSOR_DATA_TYPE_ABSOLUTE_PRESSURE_PASCAL),
    Row(27, SENSOR_CATEGORY_MECHANICAL, SENSOR_DATA_TYPE_GAUGE_PRESSURE_PASCAL),
    Row(28, SENSOR_CATEGORY_MECHANICAL, SENSOR_DATA_TYPE_WEIGHT_KILOGRAMS),
    Row(30, SENSOR_CATEGORY_MOTION, SENSOR_DATA_TYPE_ACCELERATION_X_G),
    Row(31, SENSOR_CATEGORY_MOTION, SENSOR_DATA_TYPE_ACCELERATION_Y_G),
    Row(32, SENSOR_CATEGORY_MOTION, SENSOR_DATA_TYPE_ACCELERATION_Z_G),
    Row(33, SENSOR_CATEGORY_MOTION, SENSOR_DATA_TYPE_ANGULAR_ACCELERATION_X_DEGREES_PER_SECOND_SQUARED),
    Row(34, SENSOR_CATEGORY_MOTION, SENSOR_DATA_TYPE_ANGULAR_ACCELERATION_Y_DEGREES_PER_SECOND_SQUARED),
    Row(35, SENSOR_CATEGORY_MOTION, SENSOR_DATA_TYPE_ANGULAR_ACCELERATION_Z_DEGREES_PER_SECOND_SQUARED),
    Row(36, SENSOR_CATEGORY_MOTION, SENSOR_DATA_TYPE_SPEED_METERS_PER_SECOND),
    Row(40, SENSOR_CATEGORY_SCANNER, SENSOR_DATA_TYPE_RFID_TAG_40_BIT, R::Unsigned64),
    Row(41, SENSOR_CATEGORY_SCANNER, kBarcodeDataField, R::Text),
    Row(45, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_TILT_X_DEGREES),
    Row(46, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_TILT_Y_DEGREES),
    Row(47, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_TILT_Z_DEGREES),
    Row(48, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_DISTANCE_X_METERS),
    Row(49, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_DISTANCE_Y_METERS),
    Row(50, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_DISTANCE_Z_METERS),
    Row(51, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_MAGNETIC_HEADING_MAGNETIC_NORTH_DEGREES),
    Row(52, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_MAGNETIC_HEADING_TRUE_NORTH_DEGREES),
    Row(53, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_MAGNETIC_HEADING_COMPENSATED_MAGNETIC_NORTH_DEGREES),
    Row(54, SENSOR_CATEGORY_ORIENTATION, SENSOR_DATA_TYPE_MAGNETIC_HEADING_COMPENSATED_TRUE_NORTH_DEGREES),
    Row(60, SENSOR_CATEGORY_LOCATION, SENSOR_DATA_TYPE_ALTITUDE_SEALEVEL_METERS),
    Row(61, SENSOR_CATEGORY_LOCATION, SENSOR_DATA_TYPE_LATITUDE_DEGREES),
    Row(62, SENSOR_CATEGORY_LOCATION, SENSOR_DATA_TYPE_LONGITUDE_DEGREES),
    Row(63, SENSOR_CATEGORY_LOCATION, SENSOR_DATA_TYPE_SPEED_KNOTS),
    Row(64, SENSOR_CATEGORY_LOCATION, SENSOR_DATA_TYPE_ADDRESS1, R::Text),
    Row(65, SENSOR_CATEGORY_LOCATION, SENSOR_DATA_TYPE_ADDRESS2, R::Text),
    Row(66, SENSOR_CATEGORY_LOCATION, SENSOR_DATA_TYPE_CITY, R::Text),
    Row(67, SENSOR_CATEGORY_LOCATION, SENSOR_DATA_TYPE_COUNTRY_REGION, R::Text),
});

// Takes floating and integer variants of every width, since a driver may report a whole number for
// a measured quantity. Text, VT_BOOL and VT_EMPTY are refused and leave out as it was.
bool AsDouble(const PROPVARIANT& v, double& out) {
  switch (v.vt) {
    case VT_R8: out = v.dblVal; return true;
    case VT_R4: out = v.fltVal; return true;
    case VT_I1: out = v.cVal; return true;
    case VT_UI1: out = v.bVal; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_UI2: out = v.uiVal; return true;
    case VT_I4: case VT_INT: out = v.lVal; return true;
    case VT_UI4: case VT_UINT: out = v.ulVal; return true;
    // A double holds whole numbers exactly only up to 2^53, so a larger 64-bit value is rounded:
    // 9007199254740993 becomes 9007199254740992.
    case VT_I8: out = double(v.hVal.QuadPart); return true;
    case VT_UI8: out = double(v.uhVal.QuadPart); return true;
    default: return false;
  }
}

// Takes integers only; a floating field is refused, not truncated. On a negative number out has
// already been written when false comes back, so callers must use it only after true.
bool AsUnsigned64(const PROPVARIANT& v, uint64_t& out) {
  switch (v.vt) {
    case VT_UI8: out = v.uhVal.QuadPart; return true;
    case VT_UI4: case VT_UINT: out = v.ulVal; return true;
    case VT_UI2: out = v.uiVal; return true;
    case VT_UI1: out = v.bVal; return true;
    case VT_I8:
      // The cast wraps a negative number (-1 becomes 0xFFFFFFFFFFFFFFFF), so the sign is tested on
      // the original field, not on out.
      out = uint64_t(v.hVal.QuadPart);
      return v.hVal.QuadPart >= 0;
    case VT_I4: case VT_INT:
      out = uint64_t(v.lVal);
      return v.lVal >= 0;
    default: return false;
  }
}

// The view points into the variant's own memory and must be used before the variant is cleared.
// Numbers are not formatted as text.
bool AsText(const PROPVARIANT& v, std::wstring_view& out) {
  if (v.vt == VT_LPWSTR) {
    // A null pointer counts as empty text, not as a failure; building a wstring_view from null
    // would be undefined.
    out = v.pwszVal != nullptr ? std::wstring_view(v.pwszVal) : std::wstring_view();
    return true;
  }
  if (v.vt == VT_BSTR) {
    // The length comes from the BSTR's prefix, so embedded zero characters are kept. A null BSTR
    // is by convention an empty string.
    out = v.bstrVal != nullptr ? std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal)) : std::wstring_view();
    return true;
  }
  return false;
}

}  // namespace

const TSensorKind* FindSensorKind(int32_t kind) {
  for (const TSensorKind& row : kKinds)
    if (row.Kind == kind) return &row;
  return nullptr;
}

// Compares the GUIDs by content, not by address. Kinds 60 to 67 pass; kind 36 is a speed too, but
// belongs to the motion category and does not.
bool IsLocationKind(const TSensorKind& kind) { return IsEqualGUID(*kind.Category, SENSOR_CATEGORY_LOCATION); }

// Works through locals and assigns out only once a conversion has succeeded, which is what keeps
// it untouched on failure.
bool SensorFieldValue(TSensorResult result, const PROPVARIANT* field, Value& out) {
  // Presence comes before the null check because a missing field is an answer here, not a failure.
  if (result == TSensorResult::Presence) {
    out = Value::Bool(field != nullptr && field->vt == VT_BOOL && field->boolVal != VARIANT_FALSE);
    return true;
  }
  if (field == nullptr) return false;
  switch (result) {
    case TSensorResult::Double: {
      double d = 0;
      if (!AsDouble(*field, d)) return false;
      out = Value(d);
      return true;
    }
    case TSensorResult::Unsigned64: {
      uint64_t u = 0;
      if (!AsUnsigned64(*field, u)) return false;
      // The bits pass through int64_t unchanged: 0xFFFFFFFFFFFFFFFF goes in as -1, and the UInt64
      // type tells readers to take it as unsigned.
      out = Value::Integral(VType::UInt64, int64_t(u));
      return true;
    }
    case TSensorResult::Text: {
      std::wstring_view text;
      if (!AsText(*field, text)) return false;
      out = Value::Str(text);
      return true;
    }
    // Already answered above; listed so that the switch names every enumerator.
    case TSensorResult::Presence: break;
  }
  return false;
}

}  // namespace trova
