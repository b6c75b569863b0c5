// The code page 437 characters VORN draws its frames and key hints with, on the screen and
// in the printed report.
#pragma once

constexpr int kFrameTopLeft = 201;      // ╔
constexpr int kFrameHorizontal = 205;   // ═
constexpr int kFrameTopRight = 187;     // ╗
constexpr int kFrameVertical = 186;     // ║
constexpr int kFrameBottomLeft = 200;   // ╚
constexpr int kFrameBottomRight = 188;  // ╝
constexpr int kFrameLeftTee = 204;      // ╠
constexpr int kFrameRightTee = 185;     // ╣
constexpr int kFrameTopTee = 203;       // ╦
constexpr int kFrameBottomTee = 202;    // ╩
constexpr int kArrowUp = 0x18;          // ↑
constexpr int kArrowDown = 0x19;        // ↓
