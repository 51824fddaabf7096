-- Dunmo Order demo restaurant: "Phở Hà Nội", a Vietnamese restaurant in a German town.
-- Load after schema.sql into the same database:
--   scripts/db-server load DATADIR PORT tovni db/schema.sql db/demo.sql
-- Open orders and receipts are dated relative to the moment of loading (NOW(), CURDATE()), so
-- the demo always shows today's work. Sign-in codes are listed in db/README.md.

SET NAMES utf8mb4;

-- Waiters and managers; `password` is the MD5 of the numeric sign-in code.
INSERT INTO `users` (`username`, `password`, `tienbandau`, `DuocQuyenXoaMatHangTrongDonHang`, `DuocQuyenXoaMatHangDaChonKhiDaInBep`, `CoQuyenQuanLyToanHeThong`, `CoQuyenCauHinhThietBi`, `DuocQuyenDatMonDum`, `DuocQuyenLayBanVaThanhToan`) VALUES
  ('Anna Schäfer', MD5('1111'), 0.00, 'Y', 'N', 'N', 'N', 'N', 'N'),
  ('Minh Nguyễn', MD5('2222'), 150.00, 'Y', 'N', 'N', 'N', 'Y', 'N'),
  ('Seán O\'Brien', MD5('3333'), 120.50, 'Y', 'Y', 'N', 'N', 'Y', 'Y'),
  ('Thomas Müller', MD5('9999'), 200.00, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  ('Technik', MD5('5555'), 50.00, 'N', 'N', 'N', 'Y', 'N', 'N');

-- Order keypad captions (item-number prefixes), voucher and restaurant-check face values.
INSERT INTO `configuration` (`keyid`, `value`) VALUES
  ('cmd1_1', 'A'),
  ('cmd1_2', 'B'),
  ('cmd1_3', 'M'),
  ('cmd1_4', 'S'),
  ('cmd2_1', 'C'),
  ('cmd2_2', 'D'),
  ('cmd2_3', 'E'),
  ('cmd2_4', 'F'),
  ('cmd2_5', 'G'),
  ('cmd2_6', 'H'),
  ('cmd2_7', 'I'),
  ('cmd2_8', 'J'),
  ('cmd2_9', 'K'),
  ('cmd2_10', 'L'),
  ('cmd2_11', 'N'),
  ('cmd2_12', 'O'),
  ('cmd2_13', 'P'),
  ('cmd2_14', 'Q'),
  ('cmd2_15', 'R'),
  ('cmd2_16', 'T'),
  ('cmd2_17', 'U'),
  ('cmd2_18', 'V'),
  ('cmd2_19', 'W'),
  ('GouponValue1', '5.00'),
  ('GouponValue2', '10.00'),
  ('GouponValue3', '20.00'),
  ('GouponValue4', '25.00'),
  ('GouponValue5', '50.00'),
  ('RestaurantCheckValue1', '5.00'),
  ('RestaurantCheckValue2', '7.50'),
  ('RestaurantCheckValue3', '10.00'),
  ('RestaurantCheckValue4', '15.00'),
  ('RestaurantCheckValue5', '20.00'),
  ('ReceiptFooter', 'Cảm ơn quý khách! Vielen Dank für Ihren Besuch.');

INSERT INTO `thongtincuahang` (`tencuahang`, `diachi`, `dienthoai`, `masothue`) VALUES
  ('Phở Hà Nội – Vietnamesische Küche', 'Königstraße 12, 70173 Stuttgart', '0711 123456', 'DE123456789');

-- Tables: three rooms, the terrace outside (its orders are take-away).
INSERT INTO `table` (`name`, `vitri`, `vitritronghayngoainha`, `taichohaymangve`, `trangthai`, `thoigian`, `giam`, `sokhachhang`, `nguoigiaohang`, `soghengoi`, `username`, `tablet`, `dotdat`, `from_tablet`, `is_selling_on_tablet`) VALUES
  ('1', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('2', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('3', 'Gaststube', 'TrongNha', 'TaiCho', 'occupied', NOW() - INTERVAL 45 MINUTE, 0.00, '2', '', 4, 'Minh Nguyễn', '1', 1, 'Y', 'N'),
  ('4', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 6, '', NULL, 0, 'N', 'N'),
  ('5', 'Gaststube', 'TrongNha', 'TaiCho', 'occupied', NOW() - INTERVAL 30 MINUTE, 0.00, '4', '', 4, 'Minh Nguyễn', '1', 1, 'Y', 'N'),
  ('6', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('7', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 8, '', NULL, 0, 'N', 'N'),
  ('8', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('9', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('10', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('11', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 6, '', NULL, 0, 'N', 'N'),
  ('12', 'Gaststube', 'TrongNha', 'TaiCho', 'occupied', NOW() - INTERVAL 10 MINUTE, 0.00, '3', '', 4, 'Seán O\'Brien', '1', 1, 'Y', 'N'),
  ('13', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('14', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('15', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('16', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 6, '', NULL, 0, 'N', 'N'),
  ('Bar1', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('Bar2', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('Theke', 'Gaststube', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('17', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('18', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('19', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 6, '', NULL, 0, 'N', 'N'),
  ('20', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 8, '', NULL, 0, 'N', 'N'),
  ('21', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('22', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('23', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('24', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 6, '', NULL, 0, 'N', 'N'),
  ('A1', 'Wintergarten', 'TrongNha', 'TaiCho', 'occupied', NOW() - INTERVAL 70 MINUTE, 10.00, '6', '', 4, 'Thomas Müller', '1', 1, 'Y', 'N'),
  ('A2', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('A3', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 6, '', NULL, 0, 'N', 'N'),
  ('B1', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 8, '', NULL, 0, 'N', 'N'),
  ('B2', 'Wintergarten', 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 6, '', NULL, 0, 'N', 'N'),
  ('25', 'Terrasse', 'NgoaiNha', 'MangVe', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N'),
  ('26', 'Terrasse', 'NgoaiNha', 'MangVe', 'occupied', NOW() - INTERVAL 5 MINUTE, 0.00, '2', '', 2, 'Seán O\'Brien', '1', 1, 'Y', 'N'),
  ('27', 'Terrasse', 'NgoaiNha', 'MangVe', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('28', 'Terrasse', 'NgoaiNha', 'MangVe', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('29', 'Terrasse', 'NgoaiNha', 'MangVe', 'empty', NULL, 0.00, '', '', 6, '', NULL, 0, 'N', 'N'),
  ('30', 'Terrasse', 'NgoaiNha', 'MangVe', 'empty', NULL, 0.00, '', '', 8, '', NULL, 0, 'N', 'N'),
  ('T1', 'Terrasse', 'NgoaiNha', 'MangVe', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('T2', 'Terrasse', 'NgoaiNha', 'MangVe', 'empty', NULL, 0.00, '', '', 4, '', NULL, 0, 'N', 'N'),
  ('Lager', NULL, 'TrongNha', 'TaiCho', 'empty', NULL, 0.00, '', '', 2, '', NULL, 0, 'N', 'N');

INSERT INTO `menu` (`id`, `name`, `loai_mon_an`, `color`, `thutusapxepkhihienthi`) VALUES
  (1, 'Vorspeisen', 'KhaiVi', -893427, '1'),
  (2, 'Suppen & Phở', 'MonChinh', -7682730, '2'),
  (3, 'Hauptgerichte', 'MonChinh', -16289097, '3'),
  (4, 'Sushi', 'MonChinh', -3654566, '4'),
  (5, 'Desserts', 'TrangMieng', -1002456, '5'),
  (6, 'Getränke', 'Nuoc', -12801336, '6'),
  (7, 'Bier & Wein', 'Nuoc', -6923736, '7'),
  (8, 'Mittagstisch', 'MonChinh', -8881976, '10');

-- Menu items: eat-in VAT 19 %, take-away 7 % for food; drinks 19 % either way.
INSERT INTO `items` (`items_id`, `tenhang`, `bonname`, `nhomhang`, `giale1`, `giale2`, `giale3`, `gialemangve1`, `gialemangve2`, `gialemangve3`, `ghichugia1`, `ghichugia2`, `ghichugia3`, `color`, `loai_mon_an`, `bophanphucvu`, `thue`, `thuemangve`) VALUES
  ('1', 'Gỏi cuốn – Sommerrollen (2 Stück)', 'Gỏi cuốn – Sommerrollen (2 Stück)', '1', 5.90, 0.00, 0.00, 5.40, 0.00, 0.00, '', '', '', -893427, 'KhaiVi', 'Bep', 19, 7),
  ('2', 'Chả giò – Frühlingsrollen', 'Chả giò – Frühlingsrollen', '1', 4.90, 0.00, 0.00, 4.40, 0.00, 0.00, '', '', '', -893427, 'KhaiVi', 'Bep', 19, 7),
  ('3', 'Bánh xèo – knuspriger Reispfannkuchen', 'Bánh xèo – knuspriger Reispfannkuchen', '1', 7.50, 0.00, 0.00, 7.00, 0.00, 0.00, '', '', '', -893427, 'KhaiVi', 'Bep', 19, 7),
  ('4', 'Edamame mit Meersalz', 'Edamame mit Meersalz', '1', 4.50, 0.00, 0.00, 4.00, 0.00, 0.00, '', '', '', -893427, 'KhaiVi', 'Bep', 19, 7),
  ('5', 'Wan-Tan-Suppe', 'Wan-Tan-Suppe', '2', 6.90, 5.90, 4.90, 6.40, 5.40, 4.40, 'Groß', 'Mittel', 'Klein', -7682730, 'MonChinh', 'Bep', 19, 7),
  ('6', 'Phở Bò – Rindfleisch-Nudelsuppe', 'Phở Bò – Rindfleisch-Nudelsuppe', '2', 13.90, 11.90, 9.50, 13.40, 11.40, 9.00, 'Groß', 'Mittel', 'Klein', -7682730, 'MonChinh', 'Bep', 19, 7),
  ('7', 'Phở Gà – Hühner-Nudelsuppe', 'Phở Gà – Hühner-Nudelsuppe', '2', 12.90, 10.90, 8.90, 12.40, 10.40, 8.40, 'Groß', 'Mittel', 'Klein', -7682730, 'MonChinh', 'Bep', 19, 7),
  ('8', 'Bún Bò Huế (scharf)', 'Bún Bò Huế (scharf)', '2', 14.50, 12.50, 0.00, 14.00, 12.00, 0.00, 'Groß', 'Normal', '', -7682730, 'MonChinh', 'Bep', 19, 7),
  ('9', 'Bún Chả Hà Nội', 'Bún Chả Hà Nội', '3', 14.90, 0.00, 0.00, 14.40, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('10', 'Gebratene Nudeln mit Hähnchen', 'Gebratene Nudeln mit Hähnchen', '3', 11.90, 0.00, 0.00, 11.40, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('11', 'Knusprige Ente süß-sauer', 'Knusprige Ente süß-sauer', '3', 16.90, 0.00, 0.00, 16.40, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('12', 'Cơm rang – gebratener Reis mit Gemüse', 'Cơm rang – gebratener Reis mit Gemüse', '3', 10.50, 0.00, 0.00, 10.00, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('13', 'Rindfleisch mit Zitronengras', 'Rindfleisch mit Zitronengras', '3', 15.50, 0.00, 0.00, 15.00, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('14', 'Tofu in Tomatensoße (vegan)', 'Tofu in Tomatensoße (vegan)', '3', 11.50, 0.00, 0.00, 11.00, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('15', 'Chef\'s Special: Cá kho tộ', 'Chef\'s Special: Cá kho tộ', '3', 18.90, 0.00, 0.00, 18.40, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('16', 'Lachs-Maki (6 Stück)', 'Lachs-Maki (6 Stück)', '4', 5.50, 0.00, 0.00, 5.00, 0.00, 0.00, '', '', '', -3654566, 'MonChinh', 'Sushi', 19, 7),
  ('17', 'Gurken-Maki (6 Stück)', 'Gurken-Maki (6 Stück)', '4', 4.20, 0.00, 0.00, 3.70, 0.00, 0.00, '', '', '', -3654566, 'MonChinh', 'Sushi', 19, 7),
  ('18', 'Sushi-Platte für Zwei', 'Sushi-Platte für Zwei', '4', 32.00, 0.00, 0.00, 31.50, 0.00, 0.00, '', '', '', -3654566, 'MonChinh', 'Sushi', 19, 7),
  ('19', 'Chè ba màu – Dessert drei Farben', 'Chè ba màu – Dessert drei Farben', '5', 5.50, 0.00, 0.00, 5.00, 0.00, 0.00, '', '', '', -1002456, 'TrangMieng', 'Bep', 19, 7),
  ('20', 'Gebackene Banane mit Honig', 'Gebackene Banane mit Honig', '5', 5.90, 0.00, 0.00, 5.40, 0.00, 0.00, '', '', '', -1002456, 'TrangMieng', 'Bep', 19, 7),
  ('21', 'Mango-Sorbet', 'Mango-Sorbet', '5', 4.50, 0.00, 0.00, 4.00, 0.00, 0.00, '', '', '', -1002456, 'TrangMieng', 'Bep', 19, 7),
  ('22', 'Cola', 'Cola', '6', 3.90, 3.20, 2.60, 3.90, 3.20, 2.60, '0,5 l', '0,4 l', '0,2 l', -12801336, 'Nuoc', 'PhaChe19', 19, 19),
  ('23', 'Apfelschorle', 'Apfelschorle', '6', 3.80, 3.10, 2.50, 3.80, 3.10, 2.50, '0,5 l', '0,4 l', '0,2 l', -12801336, 'Nuoc', 'PhaChe19', 19, 19),
  ('24', 'Mineralwasser', 'Mineralwasser', '6', 5.50, 0.00, 2.50, 5.50, 0.00, 2.50, '0,75 l', '', '0,25 l', -12801336, 'Nuoc', 'PhaChe19', 19, 19),
  ('25', 'Cà phê sữa đá – Eiskaffee', 'Cà phê sữa đá – Eiskaffee', '6', 4.50, 0.00, 0.00, 4.50, 0.00, 0.00, '', '', '', -12801336, 'Nuoc', 'PhaChe19', 19, 19),
  ('26', 'Grüner Tee (Kännchen)', 'Grüner Tee (Kännchen)', '6', 3.90, 0.00, 0.00, 3.90, 0.00, 0.00, '', '', '', -12801336, 'Nuoc', 'PhaChe19', 19, 19),
  ('27', 'Mango-Lassi', 'Mango-Lassi', '6', 4.90, 0.00, 0.00, 4.90, 0.00, 0.00, '', '', '', -12801336, 'Nuoc', 'PhaChe19', 19, 19),
  ('28', 'Bia Sài Gòn 0,33 l', 'Bia Sài Gòn 0,33 l', '7', 3.90, 0.00, 0.00, 3.90, 0.00, 0.00, '', '', '', -6923736, 'Nuoc', 'PhaChe19', 19, 19),
  ('29', 'Weißbier vom Fass', 'Weißbier vom Fass', '7', 4.90, 4.20, 0.00, 4.90, 4.20, 0.00, '0,5 l', '0,3 l', '', -6923736, 'Nuoc', 'PhaChe19', 19, 19),
  ('30', 'Grauburgunder trocken', 'Grauburgunder trocken', '7', 6.50, 0.00, 3.80, 6.50, 0.00, 3.80, '0,25 l', '', '0,1 l', -6923736, 'Nuoc', 'PhaChe19', 19, 19),
  ('31', 'Sake warm', 'Sake warm', '7', 5.90, 0.00, 0.00, 5.90, 0.00, 0.00, '', '', '', -6923736, 'Nuoc', 'PhaChe19', 19, 19),
  ('100', 'Reis extra', 'Reis extra', '3', 2.00, 0.00, 0.00, 1.50, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('101', 'Erdnusssoße extra', 'Erdnusssoße extra', '3', 1.00, 0.00, 0.00, 0.50, 0.00, 0.00, '', '', '', -16289097, 'MonChinh', 'Bep', 19, 7),
  ('M1', 'Mittagsmenü 1: Phở Bò + Sommerrolle', 'Mittagsmenü 1: Phở Bò + Sommerrolle', '8', 12.90, 0.00, 0.00, 12.40, 0.00, 0.00, '', '', '', -8881976, 'MonChinh', 'Bep', 19, 7),
  ('M2', 'Mittagsmenü 2: Gebratene Nudeln + Suppe', 'Mittagsmenü 2: Gebratene Nudeln + Suppe', '8', 10.90, 0.00, 0.00, 10.40, 0.00, 0.00, '', '', '', -8881976, 'MonChinh', 'Bep', 19, 7),
  ('M3', 'Mittagsmenü 3: Bún Chả + Getränk', 'Mittagsmenü 3: Bún Chả + Getränk', '8', 13.50, 0.00, 0.00, 13.00, 0.00, 0.00, '', '', '', -8881976, 'MonChinh', 'Bep', 19, 7);

INSERT INTO `lydohuyxoa` (`name`) VALUES
  ('Gast hat storniert'),
  ('Falsch bestellt'),
  ('Küche: nicht mehr vorrätig'),
  ('Reklamation – Gast war\'s nicht zufrieden'),
  ('Doppelt gebucht');

INSERT INTO `tieudedotdat` (`name`) VALUES
  ('Vorspeise'),
  ('Hauptgang'),
  ('Nachspeise'),
  ('Getränke zuerst'),
  ('Kinderteller zuerst'),
  ('Món chính sau');

-- Spice and extra buttons (priced) and kitchen note buttons.
INSERT INTO `items_montuychon` (`id`, `textdisplay_100`, `giatc1_100`, `color_100`, `textdisplay_200`, `giatc1_200`, `color_200`, `textdisplay_300`, `giatc1_300`, `color_300`, `textdisplay_400`, `giatc1_400`, `color_400`, `textdisplay_500`, `giatc1_500`, `color_500`, `textdisplay_600`, `giatc1_600`, `color_600`, `textdisplay_101`, `giatc1_101`, `color_101`, `textdisplay_201`, `giatc1_201`, `color_201`, `textdisplay_301`, `giatc1_301`, `color_301`, `textdisplay_401`, `giatc1_401`, `color_401`, `textdisplay_501`, `giatc1_501`, `color_501`, `textdisplay_601`, `giatc1_601`, `color_601`, `textdisplay_102`, `giatc1_102`, `color_102`, `textdisplay_202`, `giatc1_202`, `color_202`, `textdisplay_302`, `giatc1_302`, `color_302`, `textdisplay_402`, `giatc1_402`, `color_402`, `textdisplay_502`, `giatc1_502`, `color_502`, `textdisplay_602`, `giatc1_602`, `color_602`) VALUES (1, 'extra scharf', 0.00, '-1683396', 'sehr scharf', 0.00, '-1683396', 'mild', 0.00, '-997316', 'Chili extra', 0.50, '-1683396', 'Koriander extra', 0.50, '-7682730', 'ohne Koriander', 0.00, '-7682730', 'Tofu extra', 1.50, '-997316', 'Hähnchen extra', 2.50, '-997316', 'Rind extra', 3.00, '-997316', 'Garnelen extra', 3.50, '-10840356', 'Ei extra', 1.00, '-997316', 'Gemüse extra', 1.50, '-7682730', 'Erdnüsse', 0.80, '-5126690', 'Röstzwiebeln', 0.50, '-5126690', 'Limette', 0.30, '-7682730', 'Sojasoße', 0.00, '-5126690', 'Hoisin', 0.30, '-5126690', 'Sriracha', 0.30, '-1683396');
INSERT INTO `items_montuychon` (`id`, `textdisplay_100`, `giatc1_100`, `color_100`, `textdisplay_200`, `giatc1_200`, `color_200`, `textdisplay_300`, `giatc1_300`, `color_300`, `textdisplay_400`, `giatc1_400`, `color_400`, `textdisplay_500`, `giatc1_500`, `color_500`) VALUES (2, 'Reisnudeln statt Eiernudeln', 0.00, '-5126690', 'Glasnudeln', 0.50, '-5126690', 'Reis statt Nudeln', 0.00, '-5126690', 'große Portion', 2.00, '-10840356', 'Kinderportion', -2.00, '-10840356');
INSERT INTO `ghichumonan` (`id`, `textdisplay_100`, `giatc1_100`, `color_100`, `textdisplay_200`, `giatc1_200`, `color_200`, `textdisplay_300`, `giatc1_300`, `color_300`, `textdisplay_400`, `giatc1_400`, `color_400`, `textdisplay_500`, `giatc1_500`, `color_500`, `textdisplay_600`, `giatc1_600`, `color_600`, `textdisplay_101`, `giatc1_101`, `color_101`, `textdisplay_201`, `giatc1_201`, `color_201`, `textdisplay_301`, `giatc1_301`, `color_301`, `textdisplay_401`, `giatc1_401`, `color_401`, `textdisplay_501`, `giatc1_501`, `color_501`, `textdisplay_601`, `giatc1_601`, `color_601`, `textdisplay_102`, `giatc1_102`, `color_102`, `textdisplay_202`, `giatc1_202`, `color_202`, `textdisplay_302`, `giatc1_302`, `color_302`) VALUES (1, 'ohne Zwiebeln', 0.00, '-5126690', 'ohne Knoblauch', 0.00, '-5126690', 'ohne Nüsse (Allergie!)', 0.00, '-1683396', 'glutenfrei', 0.00, '-1683396', 'vegan', 0.00, '-7682730', 'laktosefrei', 0.00, '-7682730', 'Soße extra', 0.00, '-997316', 'Soße separat', 0.00, '-997316', 'wenig Salz', 0.00, '-5126690', 'zum Mitnehmen', 0.00, '-10840356', 'zusammen servieren', 0.00, '-10840356', 'später bringen', 0.00, '-10840356', 'Kind – nicht scharf', 0.00, '-1683396', 'Gast wartet', 0.00, '-1683396', 'Geburtstag', 0.00, '-997316');
INSERT INTO `ghichumonan` (`id`, `textdisplay_100`, `giatc1_100`, `color_100`, `textdisplay_200`, `giatc1_200`, `color_200`, `textdisplay_300`, `giatc1_300`, `color_300`, `textdisplay_400`, `giatc1_400`, `color_400`) VALUES (2, 'ohne Eis', 0.00, '-10840356', 'mit Zitrone', 0.00, '-997316', 'warm', 0.00, '-1683396', 'Strohhalm', 0.00, '-5126690');

-- Cash templates for the opening count (positions 1 to 4).
INSERT INTO `users_tienbandau_template` (`offset`, `500eur`, `200eur`, `100eur`, `50eur`, `20eur`, `10eur`, `5eur`,
  `2eur`, `1eur`, `50cent`, `20cent`, `10cent`, `5cent`, `2cent`, `1cent`, `totalnumbers`, `totalmoney`) VALUES
  (1, 0, 0, 0, 1, 2, 3, 4, 5, 10, 10, 10, 10, 10, 10, 10, 85, 168.80),
  (2, 0, 0, 1, 1, 2, 2, 2, 5, 5, 10, 10, 10, 0, 0, 0, 48, 243.00),
  (3, 0, 0, 0, 0, 2, 4, 4, 10, 10, 20, 20, 10, 10, 5, 5, 100, 145.65),
  (4, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 100.00);

-- Open orders of today: tables 3, 5, A1 and 26 sent to the kitchen; table 12 not yet sent.
INSERT INTO `orders_temp` (`items_id`, `tenhang`, `bonname`, `soluong`, `orig_price_from_item`, `orig_price_no_extra`, `giatien`, `phantramgiam`, `thanhtien`, `thue`, `daprintchua`, `inlaimonfromtablet`, `danhdaubixoa`, `lydohuyxoa`, `banso`, `thutukhachtrenban`, `kichco`, `kichcomonanngonngu`, `taichohaymangve`, `ghichu`, `thoigian`, `dotdat`, `nhanvien`, `tablet`, `sokhachhang`) VALUES
  ('6', 'Phở Bò – Rindfleisch-Nudelsuppe', 'Phở Bò – Rindfleisch-Nudelsuppe', 1, 13.90, 13.90, 13.90, 0.00, 13.90, 19, 'Y', 'N', 'N', NULL, '3', 1, 'Lon', 'Groß', 'TaiCho', NULL, NOW() - INTERVAL 44 MINUTE, '1', 'Minh Nguyễn', '1', '2'),
  ('9', 'Bún Chả Hà Nội', 'Bún Chả Hà Nội', 1, 14.90, 14.90, 14.90, 0.00, 14.90, 19, 'Y', 'N', 'N', NULL, '3', 2, NULL, '', 'TaiCho', 'ohne Zwiebeln', NOW() - INTERVAL 44 MINUTE, '1', 'Minh Nguyễn', '1', '2'),
  ('28', 'Bia Sài Gòn 0,33 l', 'Bia Sài Gòn 0,33 l', 2, 3.90, 3.90, 3.90, 0.00, 7.80, 19, 'Y', 'N', 'N', NULL, '3', 0, NULL, '', 'TaiCho', NULL, NOW() - INTERVAL 43 MINUTE, '1', 'Minh Nguyễn', '1', '2'),
  ('1', 'Gỏi cuốn – Sommerrollen (2 Stück)', 'Gỏi cuốn – Sommerrollen (2 Stück)', 2, 5.90, 5.90, 5.90, 0.00, 11.80, 19, 'Y', 'N', 'N', NULL, '5', 0, NULL, '', 'TaiCho', NULL, NOW() - INTERVAL 29 MINUTE, '1', 'Minh Nguyễn', '1', '4'),
  ('11', 'Knusprige Ente süß-sauer', 'Knusprige Ente süß-sauer', 1, 16.90, 16.90, 16.90, 0.00, 16.90, 19, 'Y', 'N', 'N', NULL, '5', 1, NULL, '', 'TaiCho', NULL, NOW() - INTERVAL 28 MINUTE, '1', 'Minh Nguyễn', '1', '4'),
  ('10', 'Gebratene Nudeln mit Hähnchen', 'Gebratene Nudeln mit Hähnchen', 1, 11.90, 11.90, 11.90, 0.00, 11.90, 19, 'Y', 'N', 'Y', 'Falsch bestellt', '5', 2, NULL, '', 'TaiCho', NULL, NOW() - INTERVAL 28 MINUTE, '1', 'Minh Nguyễn', '1', '4'),
  ('23', 'Apfelschorle', 'Apfelschorle', 3, 3.10, 3.10, 3.10, 0.00, 9.30, 19, 'Y', 'N', 'N', NULL, '5', 0, 'Trung', '0,4 l', 'TaiCho', NULL, NOW() - INTERVAL 27 MINUTE, '1', 'Minh Nguyễn', '1', '4'),
  ('7', 'Phở Gà – Hühner-Nudelsuppe', 'Phở Gà – Hühner-Nudelsuppe', 1, 10.90, 10.90, 10.90, 0.00, 10.90, 19, 'N', 'N', 'N', NULL, '12', 1, 'Trung', 'Mittel', 'TaiCho', NULL, NOW() - INTERVAL 3 MINUTE, '1', 'Seán O\'Brien', '1', '3'),
  ('15', 'Chef\'s Special: Cá kho tộ', 'Chef\'s Special: Cá kho tộ', 1, 18.90, 18.90, 18.90, 0.00, 18.90, 19, 'N', 'N', 'N', NULL, '12', 2, NULL, '', 'TaiCho', 'Soße separat', NOW() - INTERVAL 3 MINUTE, '1', 'Seán O\'Brien', '1', '3'),
  ('27', 'Mango-Lassi', 'Mango-Lassi', 2, 4.90, 4.90, 4.90, 0.00, 9.80, 19, 'N', 'N', 'N', NULL, '12', 0, NULL, '', 'TaiCho', NULL, NOW() - INTERVAL 2 MINUTE, '1', 'Seán O\'Brien', '1', '3'),
  ('1001', 'Vorspeise', 'Vorspeise', 1, 0.00, 0.00, 0.00, 0.00, 0.00, 19, 'Y', 'N', 'N', NULL, 'A1', 0, NULL, '', 'TaiCho', NULL, NOW() - INTERVAL 69 MINUTE, '1', 'Thomas Müller', '1', '6'),
  ('2', 'Chả giò – Frühlingsrollen', 'Chả giò – Frühlingsrollen', 3, 4.90, 4.90, 4.90, 0.00, 14.70, 19, 'Y', 'N', 'N', NULL, 'A1', 0, NULL, '', 'TaiCho', NULL, NOW() - INTERVAL 69 MINUTE, '1', 'Thomas Müller', '1', '6'),
  ('18', 'Sushi-Platte für Zwei', 'Sushi-Platte für Zwei', 1, 32.00, 32.00, 32.00, 0.00, 32.00, 19, 'Y', 'N', 'N', NULL, 'A1', 0, NULL, '', 'TaiCho', NULL, NOW() - INTERVAL 68 MINUTE, '1', 'Thomas Müller', '1', '6'),
  ('30', 'Grauburgunder trocken', 'Grauburgunder trocken', 2, 6.50, 6.50, 6.50, 0.00, 13.00, 19, 'Y', 'N', 'N', NULL, 'A1', 0, 'Lon', '0,25 l', 'TaiCho', NULL, NOW() - INTERVAL 66 MINUTE, '1', 'Thomas Müller', '1', '6'),
  ('6', 'Phở Bò – Rindfleisch-Nudelsuppe', 'Phở Bò – Rindfleisch-Nudelsuppe', 1, 9.00, 9.00, 9.00, 0.00, 9.00, 7, 'Y', 'N', 'N', NULL, '26', 0, 'Nho', 'Klein', 'MangVe', NULL, NOW() - INTERVAL 4 MINUTE, '1', 'Seán O\'Brien', '1', '2'),
  ('25', 'Cà phê sữa đá – Eiskaffee', 'Cà phê sữa đá – Eiskaffee', 1, 4.50, 4.50, 4.50, 0.00, 4.50, 19, 'Y', 'N', 'N', NULL, '26', 0, NULL, '', 'MangVe', NULL, NOW() - INTERVAL 4 MINUTE, '1', 'Seán O\'Brien', '1', '2');

-- Receipts of today (and one of yesterday) in the receipt tables of the current year. Soon
-- after midnight their times would all be midnight; a few seconds after it apart, they keep the
-- order in which they were paid.
SET @demo_sql = CONCAT('INSERT INTO `orders', IF(YEAR((CURDATE() + INTERVAL 0 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL 0 DAY))), ''), '` (`id`, `ngaymua`, `nhanvien`, `banso`, `thoigian`, `cachtra`, `giatien`, `tablet`, `linktodetails`, `loaiin`, `dathanhtoantienvoinhanvienchua`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0001\'), (CURDATE() + INTERVAL 0 DAY), \'Minh Nguyễn\', \'7\', GREATEST(NOW() - INTERVAL 180 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 60 SECOND), \'TienMat\', 35.60, \'1\', CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0001\'), \'BON\', \'N\')');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders_detail', IF(YEAR((CURDATE() + INTERVAL 0 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL 0 DAY))), ''), '` (`linktodetails`, `id`, `items_id`, `tenhang`, `soluong`, `giatien`, `phantramgiam`, `thue`, `danhdaubixoa`, `thoigian`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0001\'), \'1\', \'6\', \'Phở Bò – Rindfleisch-Nudelsuppe\', 2, 13.90, 0.00, 19, \'N\', GREATEST(NOW() - INTERVAL 180 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 60 SECOND)), (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0001\'), \'2\', \'28\', \'Bia Sài Gòn 0,33 l\', 2, 3.90, 0.00, 19, \'N\', GREATEST(NOW() - INTERVAL 180 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 60 SECOND))');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders', IF(YEAR((CURDATE() + INTERVAL 0 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL 0 DAY))), ''), '` (`id`, `ngaymua`, `nhanvien`, `banso`, `thoigian`, `cachtra`, `giatien`, `tablet`, `linktodetails`, `loaiin`, `dathanhtoantienvoinhanvienchua`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0002\'), (CURDATE() + INTERVAL 0 DAY), \'Minh Nguyễn\', \'17\', GREATEST(NOW() - INTERVAL 150 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 90 SECOND), \'EC\', 24.20, \'1\', CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0002\'), \'BON\', \'N\')');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders_detail', IF(YEAR((CURDATE() + INTERVAL 0 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL 0 DAY))), ''), '` (`linktodetails`, `id`, `items_id`, `tenhang`, `soluong`, `giatien`, `phantramgiam`, `thue`, `danhdaubixoa`, `thoigian`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0002\'), \'1\', \'9\', \'Bún Chả Hà Nội\', 1, 14.90, 0.00, 19, \'N\', GREATEST(NOW() - INTERVAL 150 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 90 SECOND)), (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0002\'), \'2\', \'23\', \'Apfelschorle\', 1, 3.80, 0.00, 19, \'N\', GREATEST(NOW() - INTERVAL 150 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 90 SECOND)), (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0002\'), \'3\', \'19\', \'Chè ba màu – Dessert drei Farben\', 1, 5.50, 0.00, 19, \'N\', GREATEST(NOW() - INTERVAL 150 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 90 SECOND))');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders', IF(YEAR((CURDATE() + INTERVAL 0 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL 0 DAY))), ''), '` (`id`, `ngaymua`, `nhanvien`, `banso`, `thoigian`, `cachtra`, `giatien`, `tablet`, `linktodetails`, `loaiin`, `dathanhtoantienvoinhanvienchua`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0003\'), (CURDATE() + INTERVAL 0 DAY), \'Seán O\\\'Brien\', \'25\', GREATEST(NOW() - INTERVAL 120 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 120 SECOND), \'Visa\', 14.00, \'1\', CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0003\'), \'None\', \'N\')');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders_detail', IF(YEAR((CURDATE() + INTERVAL 0 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL 0 DAY))), ''), '` (`linktodetails`, `id`, `items_id`, `tenhang`, `soluong`, `giatien`, `phantramgiam`, `thue`, `danhdaubixoa`, `thoigian`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0003\'), \'1\', \'10\', \'Gebratene Nudeln mit Hähnchen\', 1, 11.40, 0.00, 7, \'N\', GREATEST(NOW() - INTERVAL 120 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 120 SECOND)), (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0003\'), \'2\', \'22\', \'Cola\', 1, 2.60, 0.00, 19, \'N\', GREATEST(NOW() - INTERVAL 120 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 120 SECOND))');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders', IF(YEAR((CURDATE() + INTERVAL 0 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL 0 DAY))), ''), '` (`id`, `ngaymua`, `nhanvien`, `banso`, `thoigian`, `cachtra`, `giatien`, `tablet`, `linktodetails`, `loaiin`, `dathanhtoantienvoinhanvienchua`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0004\'), (CURDATE() + INTERVAL 0 DAY), \'Minh Nguyễn\', \'2\', GREATEST(NOW() - INTERVAL 60 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 180 SECOND), \'TienMat\', 15.70, \'1\', CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0004\'), \'BON_BS\', \'Y\')');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders_detail', IF(YEAR((CURDATE() + INTERVAL 0 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL 0 DAY))), ''), '` (`linktodetails`, `id`, `items_id`, `tenhang`, `soluong`, `giatien`, `phantramgiam`, `thue`, `danhdaubixoa`, `thoigian`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0004\'), \'1\', \'5\', \'Wan-Tan-Suppe\', 2, 5.90, 0.00, 19, \'N\', GREATEST(NOW() - INTERVAL 60 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 180 SECOND)), (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL 0 DAY), \'%d%m%Y\'), \'-0004\'), \'2\', \'26\', \'Grüner Tee (Kännchen)\', 1, 3.90, 0.00, 19, \'N\', GREATEST(NOW() - INTERVAL 60 MINUTE, CAST(CURDATE() AS DATETIME) + INTERVAL 180 SECOND))');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders', IF(YEAR((CURDATE() + INTERVAL -1 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL -1 DAY))), ''), '` (`id`, `ngaymua`, `nhanvien`, `banso`, `thoigian`, `cachtra`, `giatien`, `tablet`, `linktodetails`, `loaiin`, `dathanhtoantienvoinhanvienchua`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL -1 DAY), \'%d%m%Y\'), \'-0001\'), (CURDATE() + INTERVAL -1 DAY), \'Minh Nguyễn\', \'4\', ((CURDATE() + INTERVAL -1 DAY) + INTERVAL 19 HOUR), \'TienMat\', 33.80, \'1\', CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL -1 DAY), \'%d%m%Y\'), \'-0001\'), \'BON\', \'Y\')');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;
SET @demo_sql = CONCAT('INSERT INTO `orders_detail', IF(YEAR((CURDATE() + INTERVAL -1 DAY)) > 2012, CONCAT('_', YEAR((CURDATE() + INTERVAL -1 DAY))), ''), '` (`linktodetails`, `id`, `items_id`, `tenhang`, `soluong`, `giatien`, `phantramgiam`, `thue`, `danhdaubixoa`, `thoigian`) VALUES (CONCAT(\'1-\', DATE_FORMAT((CURDATE() + INTERVAL -1 DAY), \'%d%m%Y\'), \'-0001\'), \'1\', \'11\', \'Knusprige Ente süß-sauer\', 2, 16.90, 0.00, 19, \'N\', ((CURDATE() + INTERVAL -1 DAY) + INTERVAL 19 HOUR))');
PREPARE demo_stmt FROM @demo_sql;
EXECUTE demo_stmt;
DEALLOCATE PREPARE demo_stmt;

