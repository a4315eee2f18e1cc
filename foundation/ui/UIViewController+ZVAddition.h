#pragma once

#include <functional>
#include <memory>

namespace kit {
class ViewController;
}

// Short, guarded screen transitions, all animated. A null screen argument makes an operation do
// nothing. Main thread only.
namespace ZVAddition {

// `by` presents the screen, without completion.
void presentedByVc(const std::shared_ptr<kit::ViewController>& screen, const std::shared_ptr<kit::ViewController>& by);
// `by` presents a new navigation controller whose root is the screen.
void presentedByVcWithNavigation(const std::shared_ptr<kit::ViewController>& screen,
                                 const std::shared_ptr<kit::ViewController>& by);
// These three act only when the screen has a navigation controller.
void pop(const kit::ViewController& screen);
void popToRootVc(const kit::ViewController& screen);
void popToVc(const kit::ViewController& screen, const std::shared_ptr<kit::ViewController>& target);
void dismiss(kit::ViewController& screen);
void dismissWithCompletion(kit::ViewController& screen, std::function<void()> completion);
void presentVc(kit::ViewController& screen, const std::shared_ptr<kit::ViewController>& presented,
               std::function<void()> completion = {});
// Sets `pushed` to hide the bottom bar, then pushes it unless it is already on top. Nothing
// without a navigation controller.
void pushVc(const kit::ViewController& screen, const std::shared_ptr<kit::ViewController>& pushed);
// The child's view leaves its superview, it is told it moves to no parent and leaves its parent.
void removeChildVc(const std::shared_ptr<kit::ViewController>& child);
// The child is told it will move to the screen, becomes its child and its view fills the
// screen's view; no did-move notice follows.
void addChildVc(kit::ViewController& screen, const std::shared_ptr<kit::ViewController>& child);

}  // namespace ZVAddition
