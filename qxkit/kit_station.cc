/*
 * Copies console records from the kit's compiled station image into an installation's station
 * file. station_file_of settles the path, then set_up_stations opens the file exclusively and
 * either overwrites just the chosen records or, when the file does not exist, writes the whole
 * image. Image and file share one layout, in which console c has record c + 1.
 */
#include "qxkit/kit_station.h"

#include "platform/platform.h"
#include "qxkit/kit_format.h"
#include "qxkit/record_image.h"
#include "services/services.h"
#include "services/station_record.h"

namespace qx::kit {

namespace {

constexpr int16_t kExclusive = 1;

std::string with_slash(const std::string& s) { return s.empty() || s.back() == '/' ? s : s + "/"; }

// The name is the text at the very start of the record, read from at most kStationStringSize
// bytes.
std::string record_name(const std::vector<uint8_t>& config, int console) {
  return get_c_text(config.data() + static_cast<size_t>(console + 1) * kStationRecordSize,
                    kStationStringSize);
}

}  // namespace

std::string station_file_of(const std::string& folder) {
  const std::string dir = with_slash(folder.empty() ? "./" : folder);
  if (platform().is_directory((dir + "AUSER").c_str())) return dir + "AUSER/UTCONFIG.DAT";
  return dir + "UTCONFIG.DAT";
}

bool set_up_stations(const Kit& kit, const std::string& folder, const std::vector<int>& consoles,
                     std::string* done, std::string* why) {
  const std::string path = station_file_of(folder);
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  // The path has a '/' in every case, since station_file_of ends the folder with one. Testing the
  // folder first keeps a missing folder apart from a missing file, which is created below.
  if (!platform().is_directory(path.substr(0, path.find_last_of('/') + 1).c_str())) {
    *why = "there is no folder " + path.substr(0, path.find_last_of('/') + 1);
    return false;
  }
  int16_t h = -1;
  Status st = svc_open_file(name.data(), kExclusive, &h);
  if (st == kNotFound) {
    // No station file at all: the kit's whole one.
    st = svc_create_file(name.data(), 0, &h);
    if (st == kOk) {
      st = svc_write_at(kit.config.data(), 0, static_cast<int32_t>(kit.config.size()), h);
      ignore_status(svc_close_file(h));
    }
    if (st != kOk) {
      *why = fmt::format("cannot make {} (status {})", path, st);
      return false;
    }
    *done = fmt::format("made {} with every console (0 to {}) and printer of the kit\n", path,
                        kConsoles - 1);
    return true;
  }
  if (st == kAccessDenied) {
    *why = path + " is in use by a station that is changing it; try again";
    return false;
  }
  if (st != kOk) {
    *why = fmt::format("cannot open {} (status {})", path, st);
    return false;
  }
  // Each c must lie in 0 to kConsoles - 1. Records are written one by one, so a failure leaves the
  // earlier consoles set up and named in *done.
  for (int c : consoles) {
    const uint8_t* record = kit.config.data() + static_cast<size_t>(c + 1) * kStationRecordSize;
    st = svc_write_block(record, c + 1, kStationRecordSize, h);
    if (st != kOk) {
      // The close status is dropped so that st still holds the write error for the message.
      ignore_status(svc_close_file(h));
      *why = fmt::format("cannot write the station record of console {} into {} (status {})", c,
                         path, st);
      return false;
    }
    *done += fmt::format("console {}: \"{}\" set up in {}\n", c, record_name(kit.config, c).c_str(),
                         path);
  }
  st = svc_close_file(h);
  if (st != kOk) {
    *why = fmt::format("cannot close {} (status {})", path, st);
    return false;
  }
  return true;
}

}  // namespace qx::kit
