#pragma once
// TObject: the root of the engine's class tree. It answers its class name,
// which messages print (typeid names are mangled).

#include <string>

namespace zelmar {

class TObject {
public:
  TObject() = default;
  TObject(const TObject &) = default;
  TObject &operator=(const TObject &) = default;
  virtual ~TObject() = default;
  /* The class name, e.g. "TZelmarComponent". */
  virtual std::string ClassName() const { return "TObject"; }
};

} // namespace zelmar

/* Inside a class body: declares ClassName() and the static StaticClassName()
   answering the class's own name. */
#define ZELMAR_CLASS_NAME(Name)                                                                              \
public:                                                                                                      \
  static const char *StaticClassName()                                                                       \
  {                                                                                                          \
    return #Name;                                                                                            \
  }                                                                                                          \
  std::string ClassName() const override                                                                     \
  {                                                                                                          \
    return #Name;                                                                                            \
  }                                                                                                          \
                                                                                                             \
private:
