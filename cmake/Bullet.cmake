# Bullet, compiled here from Debian's source package in both builds: the same source, the same
# options, and the float functions of platform/core/FloatMath.h in place of the C library's, so a
# run simulates to the same bits on the desktop and in the browser. The source is unpacked into a
# cache outside the clone (scripts/bullet-source for the desktop, scripts/web-deps for the browser).
if(EMSCRIPTEN)
  set(BOXHAUL_BULLET_DEFAULT "$ENV{BOXHAUL_WEB_CACHE}/src/bullet")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(BOXHAUL_BULLET_DEFAULT "$ENV{XDG_CACHE_HOME}/boxhaul-src/src/bullet")
else()
  set(BOXHAUL_BULLET_DEFAULT "$ENV{HOME}/.cache/boxhaul-src/src/bullet")
endif()
set(BOXHAUL_BULLET_SOURCE "${BOXHAUL_BULLET_DEFAULT}" CACHE PATH "Bullet's unpacked source package")
set(BULLET_SRC "${BOXHAUL_BULLET_SOURCE}/src")
if(NOT EXISTS "${BULLET_SRC}/btBulletDynamicsAll.cpp")
  message(FATAL_ERROR "No Bullet source in '${BOXHAUL_BULLET_SOURCE}': run scripts/bullet-source "
    "(make deps does; scripts/web-deps for the browser build)")
endif()

# The parts the game links, each as the one file Bullet gathers them in. Single precision, no
# SSE paths (Bullet takes them only when asked on Linux, and the browser has none), no fused
# multiply-add and no fast-math, which would let the compiler round differently per build.
# Bullet's own warnings are not ours to fix; its debug information is not worth its compile time.
add_library(bullet STATIC ${BULLET_SRC}/btLinearMathAll.cpp ${BULLET_SRC}/btBulletCollisionAll.cpp
  ${BULLET_SRC}/btBulletDynamicsAll.cpp)
target_include_directories(bullet SYSTEM PUBLIC ${BULLET_SRC})
target_compile_options(bullet PRIVATE -O2 -g0 -w -ffp-contract=off -fno-fast-math
  "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/core/FloatMathForBullet.h")
# FloatMath's definitions live in the core floor, below everything that uses Bullet.
target_link_libraries(bullet PUBLIC boxhaul_core)
