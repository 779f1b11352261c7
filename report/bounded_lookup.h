#ifndef REPORT_BOUNDED_LOOKUP_H_
#define REPORT_BOUNDED_LOOKUP_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace data_report {

// A name look-up that may never answer (a name server that does not
// reply), run beside the caller's work with a deadline: it starts on a
// thread of its own, once, and a caller waits for its answer only until
// |bound| after it started. So when the look-up is started early, a report
// at the end of a run costs no wait for it at all.
//
// Threading: any thread may call Start and Wait. The look-up's thread is
// never joined; it shares only a reference-counted state with this object,
// so it may outlive it (and the process may end while it still waits for
// the name server). |resolve| runs on that thread and must not use anything
// that could be gone by then; it logs nothing, the caller logs the outcome.
class BoundedLookup {
 public:
  // What a look-up answered: an IPv4 address in network byte order, or 0
  // and the resolver's error number.
  struct Answer {
    uint32_t address = 0;
    int error = 0;
  };
  enum class Outcome { kAnswered, kFailed, kNoAnswerInTime };
  struct Result {
    Outcome outcome = Outcome::kNoAnswerInTime;
    Answer answer;
  };

  BoundedLookup(std::function<Answer()> resolve, std::chrono::milliseconds bound);
  ~BoundedLookup();
  BoundedLookup(const BoundedLookup&) = delete;
  BoundedLookup& operator=(const BoundedLookup&) = delete;

  // Starts the look-up unless it has started; the first call fixes the
  // deadline. A thread that cannot start counts as a failed look-up.
  void Start();

  // Starts the look-up if needed, then its answer: at once when it has
  // answered, else as soon as it answers or its deadline passes, whichever
  // comes first (kNoAnswerInTime, address 0). A late answer is kept for the
  // calls after it.
  Result Wait();

 private:
  struct State;

  const std::function<Answer()> resolve_;
  const std::chrono::milliseconds bound_;
  const std::shared_ptr<State> state_;
};

}  // namespace data_report

#endif  // REPORT_BOUNDED_LOOKUP_H_
