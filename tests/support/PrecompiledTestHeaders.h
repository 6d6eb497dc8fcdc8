// The headers most test files include, compiled once per test program and put in front of each
// of its files (tv_add_test): parsing them was about half of compiling a test file. The toolkit's
// headers are taken only where the program links the toolkit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<QtCore/QObject>)
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#endif
#if __has_include(<QtGui/QImage>)
#include <QtGui/QImage>
#endif
