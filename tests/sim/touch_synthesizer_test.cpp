// The gestures as the app is handed them, on a manual clock: what arrives when, and when each
// gesture reports that it is over, also when its touches were cancelled on the way.
#include "touch_synthesizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sim {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Runs scheduled work as time is moved on: in time order, work due at the same time in the
// order it was scheduled.
class ManualTimers {
 public:
  void schedule(std::chrono::nanoseconds delay, std::function<void()> then) {
    due_.emplace(now_ + delay, std::move(then));
  }
  void advanceTo(milliseconds t) {
    while (!due_.empty() && due_.begin()->first <= t) {
      auto it = due_.begin();
      now_ = it->first;
      auto work = std::move(it->second);
      due_.erase(it);
      work();
    }
    now_ = t;
  }
  void runAll() {
    while (!due_.empty()) advanceTo(std::chrono::duration_cast<milliseconds>(due_.begin()->first));
  }
  long nowMs() const {
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(now_).count());
  }

 private:
  std::chrono::nanoseconds now_{0};
  std::multimap<std::chrono::nanoseconds, std::function<void()>> due_;
};

// One line per batch the app is handed, "MS id:phase@x,y ...", and one per gesture's end.
struct Fixture {
  ManualTimers timers;
  std::vector<std::string> log;
  TouchSynthesizer touches{
      [this](const std::vector<ios::Touch>& batch) {
        static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
        std::ostringstream line;
        line << timers.nowMs();
        for (const ios::Touch& t : batch) {
          line << " " << t.identity << ":" << kPhases[static_cast<int>(t.phase)] << "@" << t.x
               << "," << t.y;
        }
        log.push_back(line.str());
      },
      [this](std::chrono::nanoseconds delay, std::function<void()> then) {
        timers.schedule(delay, std::move(then));
      }};
  std::function<void()> done(const std::string& what) {
    return [this, what] { log.push_back(std::to_string(timers.nowMs()) + " " + what); };
  }
};

struct Case {
  const char* name;
  std::function<void(Fixture&)> act;
  std::vector<std::string> log;
};

TEST(TouchSynthesizer, GesturesDeliverTheirTouchesOnTime) {
  const std::vector<Case> cases = {
      {"a tap is held, then lifted where it went down",
       [](Fixture& f) { f.touches.tap(10, 20.5, 50ms, f.done("tap over")); },
       {"0 1:began@10,20.5", "50 1:ended@10,20.5", "50 tap over"}},
      {"a tap of no hold is lifted at once, after the began",
       [](Fixture& f) { f.touches.tap(1, 2, 0ms, f.done("tap over")); },
       {"0 1:began@1,2", "0 1:ended@1,2", "0 tap over"}},
      {"a drag moves in ten steps of 15 ms and lifts where it ends",
       [](Fixture& f) { f.touches.drag(0, 0, 100, 50, f.done("drag over")); },
       {"0 1:began@0,0", "15 1:moved@10,5", "30 1:moved@20,10", "45 1:moved@30,15",
        "60 1:moved@40,20", "75 1:moved@50,25", "90 1:moved@60,30", "105 1:moved@70,35",
        "120 1:moved@80,40", "135 1:moved@90,45", "150 1:moved@100,50", "150 1:ended@100,50",
        "150 drag over"}},
      {"fingers at once lie evenly across the middle and are lifted together",
       [](Fixture& f) {
         f.touches.multitouch(3, {400, 600}, [&f](int delivered) {
           f.log.push_back(std::to_string(f.timers.nowMs()) + " delivered " +
                           std::to_string(delivered));
         });
       },
       {"0 1:began@100,300 2:began@200,300 3:began@300,300",
        "100 1:ended@100,300 2:ended@200,300 3:ended@300,300", "100 delivered 3"}},
      {"a cancel ends the drag where it is; it still reports its end",
       [](Fixture& f) {
         f.touches.drag(0, 0, 100, 50, f.done("drag over"));
         f.timers.advanceTo(40ms);
         f.touches.cancelAll();
       },
       {"0 1:began@0,0", "15 1:moved@10,5", "30 1:moved@20,10", "40 1:cancelled@20,10",
        "150 drag over"}},
      {"one cancel ends a held tap and a drag in one batch, in the order they came down",
       [](Fixture& f) {
         f.touches.tap(5, 5, 100ms, f.done("tap over"));
         f.touches.drag(0, 0, 100, 50, f.done("drag over"));
         f.timers.advanceTo(20ms);
         f.touches.cancelAll();
         f.touches.cancelAll();  // nothing is left to cancel
       },
       {"0 1:began@5,5", "0 2:began@0,0", "15 2:moved@10,5", "20 1:cancelled@5,5 2:cancelled@10,5",
        "100 tap over", "150 drag over"}},
      {"beyond the tracked fingers, a tap is never delivered but still ends",
       [](Fixture& f) {
         f.touches.multitouch(ios::kMaxTrackedTouches, {1200, 100}, [&f](int delivered) {
           f.log.push_back(std::to_string(f.timers.nowMs()) + " delivered " +
                           std::to_string(delivered));
         });
         f.log.clear();  // the eleven Began touches
         f.touches.tap(7, 7, 10ms, f.done("tap over"));
       },
       {"10 tap over",
        "100 1:ended@100,50 2:ended@200,50 3:ended@300,50 4:ended@400,50 5:ended@500,50 "
        "6:ended@600,50 7:ended@700,50 8:ended@800,50 9:ended@900,50 10:ended@1000,50 "
        "11:ended@1100,50",
        "100 delivered 11"}},
      {"the mouse is one finger from its press to its release",
       [](Fixture& f) {
         f.touches.pointerDown(1, 2);
         f.touches.pointerDown(9, 9);  // a second press while one is down is no new finger
         f.touches.pointerMove(3, 4);
         f.touches.pointerUp(5, 6);
         f.touches.pointerMove(7, 8);  // released: nothing
         f.touches.pointerUp(7, 8);
         f.touches.pointerDown(1, 1);
       },
       {"0 1:began@1,2", "0 1:moved@3,4", "0 1:ended@5,6", "0 2:began@1,1"}},
      {"a cancelled mouse press stays spent until its release",
       [](Fixture& f) {
         f.touches.pointerDown(1, 2);
         f.touches.cancelAll();
         f.touches.pointerDown(3, 3);
         f.touches.pointerMove(3, 4);
         f.touches.pointerUp(5, 6);
         f.touches.pointerDown(1, 1);
       },
       {"0 1:began@1,2", "0 1:cancelled@1,2", "0 2:began@1,1"}},
      {"a press that is no touch delivers nothing up to its release",
       [](Fixture& f) {
         f.touches.pointerPressWithoutTouch();
         f.touches.pointerDown(1, 2);
         f.touches.pointerMove(3, 4);
         f.touches.pointerUp(5, 6);
         f.touches.pointerDown(7, 8);
       },
       {"0 1:began@7,8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.act(f);
    f.timers.runAll();
    EXPECT_EQ(f.log, c.log);
  }
}

}  // namespace
}  // namespace sim
