// Screen distortion: the normal-map picture is mid grey where nothing bends; elsewhere its
// red and green say how far across and down to read the world picture.
varying vec2 v_pixel;

void main()
{
    vec2 normal = texture2DRect(p_normaltexture, v_pixel).rg - vec2(128.0 / 255.0);
    vec2 scale = p_windowsize / p_viewportsize;
    gl_FragColor = texture2DRect(p_rendertexture, v_pixel + normal * 24.0 * scale);
}
