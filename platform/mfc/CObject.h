// The root of the framework's object classes: objects are deleted through a base pointer
// (a virtual destructor) and are never copied.
#pragma once

class CObject {
 public:
  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

 protected:
  CObject() = default;
};
