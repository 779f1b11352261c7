#ifndef SETUP_SETUP_SWITCHES_H_
#define SETUP_SETUP_SWITCHES_H_

// The setup's own command-line switches of its run modes, as start-up and
// the deployment switches (deploy/) read them; names are matched exactly
// as written here.

namespace setup {

inline constexpr char kSilentSwitch[] = "s";
inline constexpr char kNoInteractionSwitch[] = "NI";
inline constexpr char kTestSwitch[] = "test";

}  // namespace setup

#endif  // SETUP_SETUP_SWITCHES_H_
