// The pictures on the templates: our own JPEG files, compiled into the program.
#pragma once
#include <memory>

#include "engine/picture.h"

namespace bp::reports::pictures {

std::shared_ptr<const engine::Picture> logo();             // 201 x 40, statement and certificate
std::shared_ptr<const engine::Picture> statementSeal();    // 190 x 118
std::shared_ptr<const engine::Picture> certificateSeal();  // 190 x 120

// What each picture shows, as a screen reader reads it (UTF-8).
inline constexpr const char* kLogoText = "澄岳基金标志（ZENLOR FUND）";
inline constexpr const char* kStatementSealText = "澄岳基金注册登记中心印章：业务专用章";
inline constexpr const char* kCertificateSealText = "澄岳基金注册登记中心印章：证明专用章";

}  // namespace bp::reports::pictures
