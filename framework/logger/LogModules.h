#pragma once

#include "framework/logger/ILoggerService.h"

/// The module tags that sources of several libraries log under, defined once: sources are
/// compiled together in batches, where a tag each source defined for itself clashes.
namespace zuz::modules {

inline constexpr ModuleId A633 = moduleId("A633");
inline constexpr ModuleId AMQP = moduleId("AMQP");
inline constexpr ModuleId ARDM = moduleId("ARDM");
inline constexpr ModuleId CORE = moduleId("CORE");
inline constexpr ModuleId CUST = moduleId("CUST");
inline constexpr ModuleId DAVI = moduleId("DAVI");
inline constexpr ModuleId DISP = moduleId("DISP");
inline constexpr ModuleId DRAW = moduleId("DRAW");
inline constexpr ModuleId GPS = moduleId("GPS ");
inline constexpr ModuleId MAP = moduleId("MAP ");
inline constexpr ModuleId PBLM = moduleId("PBLM");
inline constexpr ModuleId SQLS = moduleId("SQLS");
inline constexpr ModuleId UTIL = moduleId("UTIL");
inline constexpr ModuleId WXDM = moduleId("WXDM");
inline constexpr ModuleId WXDS = moduleId("WXDS");

}  // namespace zuz::modules
