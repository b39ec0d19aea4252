// WallpaperConfigFrame
