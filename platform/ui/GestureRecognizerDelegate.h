#pragma once

namespace kit {

class GestureRecognizer;
class Touch;

// Optional answers for a recognizer; every default allows.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    // By default two recognizers watching the same touches do not both recognize: the first to
    // do so makes the others fail.
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

}  // namespace kit
