// PictureSearch
