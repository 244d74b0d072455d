// Water: inside the zone (its top-left at p_position, y counted from the bottom, p_size
// across and down) the picture above the zone's top edge is mirrored, wavering with time.
varying vec2 v_pixel;

void main()
{
    vec4 colour = texture2DRect(p_rendertexture, v_pixel);
    vec2 low = vec2(p_position.x, p_position.y - p_size.y);
    if (v_pixel.x >= low.x && v_pixel.x < low.x + p_size.x && v_pixel.y >= low.y && v_pixel.y < p_position.y) {
        float depth = p_position.y - v_pixel.y;
        vec2 mirrored = vec2(v_pixel.x + sin(v_pixel.y * 0.3 + p_time * 3.0) * 1.5, p_position.y + depth);
        vec4 reflected = texture2DRect(p_rendertexture, mirrored);
        colour = vec4(mix(colour.rgb, reflected.rgb * vec3(0.8, 0.9, 1.0), 0.45), 1.0);
    }
    gl_FragColor = colour;
}
