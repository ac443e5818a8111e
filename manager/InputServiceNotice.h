#pragma once

namespace vorlix {

// Whether the input service serves the operator, and the word to the operator when it does not:
// what is wrong and how to mend it, once each time it goes missing. GUI thread.
class InputServiceNotice {
 public:
  // Asks the service; false, with the word when not said yet (or `remind`), when it does not
  // serve us.
  bool Check(bool remind = false);
  // Only whether the service still listens: a connection, no request, so a service that is
  // busy does not hold the caller up.
  bool StillListens();

 private:
  void Tell(bool refused);

  bool told_ = false;
};

}  // namespace vorlix
