#pragma once
// Shader programs on OpenGL 2.1: the shaders' uniform values come from their material each
// time the program is activated.
#include "engine/core/shader.h"

// Installs GL programs as the shaders' programs (with a GL context current).
void UseGLShaderPrograms();
