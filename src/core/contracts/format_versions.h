#pragma once

namespace tarvik {

/// The version numbers of the formats shared with the server and stored in files.
namespace FormatVersions {

inline constexpr int MapSchema = 1;
inline constexpr int MapSchemaV2 = 2;
inline constexpr int CompiledMap = 1;
inline constexpr int CompiledMapV2 = 2;
inline constexpr int Protocol = 1;
inline constexpr int ProtocolV2 = 2;

}  // namespace FormatVersions
}  // namespace tarvik
