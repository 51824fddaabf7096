-- Dunmo Order: the restaurant database as the tablets use it (MariaDB 10.5 or later).
--
-- Loads into an empty database: scripts/db-server load DATADIR PORT tovni db/schema.sql
-- Every statement is a plain one (no DELIMITER), so the file can also be sent in one piece
-- through the C client with multi-statements on (tests/support/TestDatabase does that).
--
-- Conventions: flags are 'Y'/'N' (only 'Y' counts as set); money is DECIMAL euros; numbers
-- kept as text (item numbers, table names) are ordered by length, then text.

SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS = 0;

-- One row per waiter or manager. `password` is the MD5 hex digest of the numeric sign-in code.
CREATE TABLE IF NOT EXISTS `users` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `username` VARCHAR(100) NOT NULL,
  `password` CHAR(32) NULL,
  `tienbandau` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `DuocQuyenXoaMatHangTrongDonHang` CHAR(1) NOT NULL DEFAULT 'N',
  `DuocQuyenXoaMatHangDaChonKhiDaInBep` CHAR(1) NOT NULL DEFAULT 'N',
  `CoQuyenQuanLyToanHeThong` CHAR(1) NOT NULL DEFAULT 'N',
  `CoQuyenCauHinhThietBi` CHAR(1) NOT NULL DEFAULT 'N',
  `DuocQuyenDatMonDum` CHAR(1) NOT NULL DEFAULT 'N',
  `DuocQuyenLayBanVaThanhToan` CHAR(1) NOT NULL DEFAULT 'N',
  `tienbandau_thoigian` DATETIME NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `users_username` (`username`),
  KEY `users_password` (`password`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Opening cash counts: one row per count recorded from a tablet (the latest also sits in
-- users.tienbandau).
CREATE TABLE IF NOT EXISTS `users_tienbandau` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `username` VARCHAR(100) NOT NULL,
  `thoigian` DATETIME NOT NULL,
  `500eur` INT NOT NULL DEFAULT 0,
  `200eur` INT NOT NULL DEFAULT 0,
  `100eur` INT NOT NULL DEFAULT 0,
  `50eur` INT NOT NULL DEFAULT 0,
  `20eur` INT NOT NULL DEFAULT 0,
  `10eur` INT NOT NULL DEFAULT 0,
  `5eur` INT NOT NULL DEFAULT 0,
  `2eur` INT NOT NULL DEFAULT 0,
  `1eur` INT NOT NULL DEFAULT 0,
  `50cent` INT NOT NULL DEFAULT 0,
  `20cent` INT NOT NULL DEFAULT 0,
  `10cent` INT NOT NULL DEFAULT 0,
  `5cent` INT NOT NULL DEFAULT 0,
  `2cent` INT NOT NULL DEFAULT 0,
  `1cent` INT NOT NULL DEFAULT 0,
  `totalnumbers` INT NOT NULL DEFAULT 0,
  `totalmoney` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  PRIMARY KEY (`id`),
  KEY `users_tienbandau_user_time` (`username`, `thoigian`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Cash-count templates, one per position 1 to 4 on the tablet.
CREATE TABLE IF NOT EXISTS `users_tienbandau_template` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `offset` INT NOT NULL,
  `500eur` INT NOT NULL DEFAULT 0,
  `200eur` INT NOT NULL DEFAULT 0,
  `100eur` INT NOT NULL DEFAULT 0,
  `50eur` INT NOT NULL DEFAULT 0,
  `20eur` INT NOT NULL DEFAULT 0,
  `10eur` INT NOT NULL DEFAULT 0,
  `5eur` INT NOT NULL DEFAULT 0,
  `2eur` INT NOT NULL DEFAULT 0,
  `1eur` INT NOT NULL DEFAULT 0,
  `50cent` INT NOT NULL DEFAULT 0,
  `20cent` INT NOT NULL DEFAULT 0,
  `10cent` INT NOT NULL DEFAULT 0,
  `5cent` INT NOT NULL DEFAULT 0,
  `2cent` INT NOT NULL DEFAULT 0,
  `1cent` INT NOT NULL DEFAULT 0,
  `totalnumbers` INT NOT NULL DEFAULT 0,
  `totalmoney` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `username` VARCHAR(100) NULL,
  `thoigian` DATETIME NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `template_offset` (`offset`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Key/value settings of the restaurant (order keypad captions, voucher and check values).
-- Rows are read in `id` order, which keeps the captions in the order they were entered.
CREATE TABLE IF NOT EXISTS `configuration` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `keyid` VARCHAR(64) NOT NULL,
  `value` TEXT NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `configuration_keyid` (`keyid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Shop information printed on receipts; only the first row is used.
CREATE TABLE IF NOT EXISTS `thongtincuahang` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `tencuahang` VARCHAR(255) NOT NULL DEFAULT '',
  `diachi` VARCHAR(255) NULL,
  `dienthoai` VARCHAR(64) NULL,
  `masothue` VARCHAR(64) NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per restaurant table. `name` equals orders_temp.banso of the table's open lines.
CREATE TABLE IF NOT EXISTS `table` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(50) NOT NULL,
  `vitri` VARCHAR(100) NULL,
  `vitritronghayngoainha` VARCHAR(20) NOT NULL DEFAULT 'TrongNha',
  `taichohaymangve` VARCHAR(20) NULL,
  `trangthai` VARCHAR(20) NULL DEFAULT 'empty',
  `thoigian` DATETIME NULL,
  `giam` DECIMAL(5,2) NOT NULL DEFAULT 0.00,
  `sokhachhang` VARCHAR(10) NULL,
  `nguoigiaohang` VARCHAR(100) NULL,
  `soghengoi` INT NOT NULL DEFAULT 4,
  `username` VARCHAR(100) NOT NULL DEFAULT '',
  `tablet` VARCHAR(10) NULL,
  `dotdat` INT NOT NULL DEFAULT 0,
  `from_tablet` CHAR(1) NOT NULL DEFAULT 'N',
  `is_selling_on_tablet` CHAR(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`id`),
  UNIQUE KEY `table_name` (`name`),
  KEY `table_vitri_name` (`vitri`, `name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The open order lines of all tables, one row per line. `id` is the line key.
CREATE TABLE IF NOT EXISTS `orders_temp` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `items_id` VARCHAR(20) NOT NULL,
  `tenhang` VARCHAR(255) NOT NULL DEFAULT '',
  `bonname` VARCHAR(255) NULL,
  `soluong` INT NOT NULL DEFAULT 1,
  `orig_price_from_item` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `orig_price_no_extra` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `giatien` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `phantramgiam` DECIMAL(5,2) NOT NULL DEFAULT 0.00,
  `thanhtien` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `thue` DECIMAL(5,2) NOT NULL DEFAULT 19.00,
  `daprintchua` CHAR(1) NOT NULL DEFAULT 'N',
  `inlaimonfromtablet` CHAR(1) NOT NULL DEFAULT 'N',
  `danhdaubixoa` CHAR(1) NOT NULL DEFAULT 'N',
  `lydohuyxoa` VARCHAR(255) NULL,
  `banso` VARCHAR(50) NOT NULL,
  `thutukhachtrenban` INT NOT NULL DEFAULT 0,
  `kichco` VARCHAR(10) NULL,
  `kichcomonanngonngu` VARCHAR(50) NULL,
  `taichohaymangve` VARCHAR(20) NOT NULL DEFAULT 'TaiCho',
  `ghichu` TEXT NULL,
  `ghichu2` TEXT NULL,
  `giavi_text` VARCHAR(255) NULL,
  `giavi_price` DECIMAL(10,2) NULL,
  `giavi_text_2` VARCHAR(255) NULL,
  `giavi_price_2` DECIMAL(10,2) NULL,
  `giavi_text_3` VARCHAR(255) NULL,
  `giavi_price_3` DECIMAL(10,2) NULL,
  `giavi_text_4` VARCHAR(255) NULL,
  `giavi_price_4` DECIMAL(10,2) NULL,
  `giavi_text_5` VARCHAR(255) NULL,
  `giavi_price_5` DECIMAL(10,2) NULL,
  `giavi_text_6` VARCHAR(255) NULL,
  `giavi_price_6` DECIMAL(10,2) NULL,
  `giavi_text_7` VARCHAR(255) NULL,
  `giavi_price_7` DECIMAL(10,2) NULL,
  `giavi_text_8` VARCHAR(255) NULL,
  `giavi_price_8` DECIMAL(10,2) NULL,
  `giavi_text_9` VARCHAR(255) NULL,
  `giavi_price_9` DECIMAL(10,2) NULL,
  `giavi_text_10` VARCHAR(255) NULL,
  `giavi_price_10` DECIMAL(10,2) NULL,
  `phanangomco` VARCHAR(255) NULL,
  `phanangomco_value` DECIMAL(10,2) NULL,
  `phanangomco2` VARCHAR(255) NULL,
  `phanangomco2_value` DECIMAL(10,2) NULL,
  `phanangomco3` VARCHAR(255) NULL,
  `phanangomco3_value` DECIMAL(10,2) NULL,
  `phanangomco4` VARCHAR(255) NULL,
  `phanangomco4_value` DECIMAL(10,2) NULL,
  `phanangomco5` VARCHAR(255) NULL,
  `phanangomco5_value` DECIMAL(10,2) NULL,
  `phanangomco6` VARCHAR(255) NULL,
  `phanangomco6_value` DECIMAL(10,2) NULL,
  `phanangomco7` VARCHAR(255) NULL,
  `phanangomco7_value` DECIMAL(10,2) NULL,
  `phanangomco8` VARCHAR(255) NULL,
  `phanangomco8_value` DECIMAL(10,2) NULL,
  `phanangomco9` VARCHAR(255) NULL,
  `phanangomco9_value` DECIMAL(10,2) NULL,
  `thoigian` DATETIME NOT NULL,
  `dotdat` VARCHAR(20) NULL,
  `nhanvien` VARCHAR(100) NULL,
  `tablet` VARCHAR(10) NULL,
  `sokhachhang` VARCHAR(10) NULL,
  `nguoigiaohang` VARCHAR(100) NULL,
  -- Who prepares the line (kitchen, bar, ...) and its course, copied from the item or chosen
  -- for a dish that is not on the menu.
  `bophanphucvu` VARCHAR(50) NULL,
  `loai_mon_an` VARCHAR(50) NULL,
  PRIMARY KEY (`id`),
  KEY `orders_temp_banso_print` (`banso`, `daprintchua`),
  KEY `orders_temp_banso_time` (`banso`, `thoigian`),
  KEY `orders_temp_banso_guest` (`banso`, `thutukhachtrenban`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The last 1,024 writes to a table's row or to one of its open lines, each with its change
-- number, for the tablets' 5-second refresh: they read one row of figures over the kept numbers
-- (how many, their sum and their exclusive or); when those moved, they read the slots, and
-- then only the rows of the tables named in slots that changed. The triggers below keep
-- it for every writer (tablets, the restaurant's own system, statements by hand), deletions
-- included. Numbers come from a sequence and each write fills the slot of its own number, so
-- no writer waits for another: two writers meet on a slot only 1,024 writes apart.
-- Loading the schema again puts the current triggers in place; a `table_changes` of the earlier
-- layout (a row per table, without `slot`) is replaced.
DROP TRIGGER IF EXISTS `table_changes_table_insert`;
DROP TRIGGER IF EXISTS `table_changes_table_update`;
DROP TRIGGER IF EXISTS `table_changes_table_rename`;
DROP TRIGGER IF EXISTS `table_changes_table_delete`;
DROP TRIGGER IF EXISTS `table_changes_line_insert`;
DROP TRIGGER IF EXISTS `table_changes_line_update`;
DROP TRIGGER IF EXISTS `table_changes_line_move`;
DROP TRIGGER IF EXISTS `table_changes_line_delete`;
SET @changes_sql = IF((SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()
                         AND TABLE_NAME = 'table_changes') = 1
                      AND (SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()
                             AND TABLE_NAME = 'table_changes' AND COLUMN_NAME = 'slot') = 0,
                      'DROP TABLE `table_changes`', 'DO 0');
PREPARE changes_statement FROM @changes_sql;
EXECUTE changes_statement;
DEALLOCATE PREPARE changes_statement;
CREATE SEQUENCE IF NOT EXISTS `table_change_numbers` INCREMENT BY 0;
-- `prev_no` is the number the slot held before its last write: a tablet that knew the slot at
-- that number has missed nothing there; any other number means a write it never saw was
-- overwritten, and it reads the whole table list.
CREATE TABLE IF NOT EXISTS `table_changes` (
  `slot` SMALLINT UNSIGNED NOT NULL,
  `name` VARCHAR(50) NOT NULL,
  `change_no` BIGINT NOT NULL,
  `prev_no` BIGINT NULL,
  PRIMARY KEY (`slot`),
  KEY `table_changes_no` (`change_no`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
ALTER TABLE `table_changes` ADD COLUMN IF NOT EXISTS `prev_no` BIGINT NULL AFTER `change_no`;
-- Each trigger names the table whose row the overview shows differently; a rename and a move
-- of lines to another table name the table they left as well.
CREATE TRIGGER `table_changes_table_insert` AFTER INSERT ON `table` FOR EACH ROW
  INSERT INTO `table_changes` (slot, name, change_no)
  SELECT n MOD 1024, NEW.name, n FROM (SELECT NEXT VALUE FOR `table_change_numbers` AS n) c
  ON DUPLICATE KEY UPDATE prev_no = change_no, name = VALUES(name), change_no = VALUES(change_no);
CREATE TRIGGER `table_changes_table_update` AFTER UPDATE ON `table` FOR EACH ROW
  INSERT INTO `table_changes` (slot, name, change_no)
  SELECT n MOD 1024, NEW.name, n FROM (SELECT NEXT VALUE FOR `table_change_numbers` AS n) c
  ON DUPLICATE KEY UPDATE prev_no = change_no, name = VALUES(name), change_no = VALUES(change_no);
CREATE TRIGGER `table_changes_table_rename` AFTER UPDATE ON `table` FOR EACH ROW
  FOLLOWS `table_changes_table_update`
  INSERT INTO `table_changes` (slot, name, change_no)
  SELECT n MOD 1024, OLD.name, n FROM (SELECT NEXT VALUE FOR `table_change_numbers` AS n) c
  WHERE NOT (OLD.name <=> NEW.name)
  ON DUPLICATE KEY UPDATE prev_no = change_no, name = VALUES(name), change_no = VALUES(change_no);
CREATE TRIGGER `table_changes_table_delete` AFTER DELETE ON `table` FOR EACH ROW
  INSERT INTO `table_changes` (slot, name, change_no)
  SELECT n MOD 1024, OLD.name, n FROM (SELECT NEXT VALUE FOR `table_change_numbers` AS n) c
  ON DUPLICATE KEY UPDATE prev_no = change_no, name = VALUES(name), change_no = VALUES(change_no);
CREATE TRIGGER `table_changes_line_insert` AFTER INSERT ON `orders_temp` FOR EACH ROW
  INSERT INTO `table_changes` (slot, name, change_no)
  SELECT n MOD 1024, NEW.banso, n FROM (SELECT NEXT VALUE FOR `table_change_numbers` AS n) c
  ON DUPLICATE KEY UPDATE prev_no = change_no, name = VALUES(name), change_no = VALUES(change_no);
CREATE TRIGGER `table_changes_line_update` AFTER UPDATE ON `orders_temp` FOR EACH ROW
  INSERT INTO `table_changes` (slot, name, change_no)
  SELECT n MOD 1024, NEW.banso, n FROM (SELECT NEXT VALUE FOR `table_change_numbers` AS n) c
  ON DUPLICATE KEY UPDATE prev_no = change_no, name = VALUES(name), change_no = VALUES(change_no);
CREATE TRIGGER `table_changes_line_move` AFTER UPDATE ON `orders_temp` FOR EACH ROW
  FOLLOWS `table_changes_line_update`
  INSERT INTO `table_changes` (slot, name, change_no)
  SELECT n MOD 1024, OLD.banso, n FROM (SELECT NEXT VALUE FOR `table_change_numbers` AS n) c
  WHERE NOT (OLD.banso <=> NEW.banso)
  ON DUPLICATE KEY UPDATE prev_no = change_no, name = VALUES(name), change_no = VALUES(change_no);
CREATE TRIGGER `table_changes_line_delete` AFTER DELETE ON `orders_temp` FOR EACH ROW
  INSERT INTO `table_changes` (slot, name, change_no)
  SELECT n MOD 1024, OLD.banso, n FROM (SELECT NEXT VALUE FOR `table_change_numbers` AS n) c
  ON DUPLICATE KEY UPDATE prev_no = change_no, name = VALUES(name), change_no = VALUES(change_no);

-- Menu groups, shown in `thutusapxepkhihienthi` order (1 to 999, kept as text).
CREATE TABLE IF NOT EXISTS `menu` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(255) NOT NULL,
  `loai_mon_an` VARCHAR(50) NULL,
  `color` INT NULL,
  `thutusapxepkhihienthi` VARCHAR(10) NOT NULL DEFAULT '999',
  PRIMARY KEY (`id`),
  KEY `menu_display_order` (`thutusapxepkhihienthi`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Menu items. A price of 0 means the size is not offered; `thue` / `thuemangve` are the VAT
-- rates in per cent for eating in and taking away.
CREATE TABLE IF NOT EXISTS `items` (
  `items_id` VARCHAR(20) NOT NULL,
  `tenhang` VARCHAR(255) NOT NULL,
  `bonname` VARCHAR(255) NULL,
  `nhomhang` VARCHAR(20) NOT NULL,
  `giale1` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `giale2` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `giale3` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `gialemangve1` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `gialemangve2` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `gialemangve3` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `ghichugia1` VARCHAR(50) NULL,
  `ghichugia2` VARCHAR(50) NULL,
  `ghichugia3` VARCHAR(50) NULL,
  `color` INT NULL,
  `loai_mon_an` VARCHAR(50) NULL,
  `bophanphucvu` VARCHAR(50) NULL,
  `thue` DECIMAL(5,2) NOT NULL DEFAULT 19.00,
  `thuemangve` DECIMAL(5,2) NOT NULL DEFAULT 7.00,
  PRIMARY KEY (`items_id`),
  KEY `items_group_number` (`nhomhang`, `items_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The menu's version: every write to `menu` or `items` (from a tablet's menu manager, the
-- restaurant's own system, statements by hand) counts it up, so a tablet keeps the menu it read
-- until the version moved. It starts from the time the row was made, so a database made again
-- never repeats the version of the one before. Without the row the tablets read the menu at
-- every visit of the order screen.
CREATE TABLE IF NOT EXISTS `menu_changes` (
  `id` TINYINT UNSIGNED NOT NULL,
  `version` BIGINT NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
INSERT IGNORE INTO `menu_changes` (id, version) VALUES (1, FLOOR(UNIX_TIMESTAMP(NOW(6)) * 1000000));
DROP TRIGGER IF EXISTS `menu_changes_group_insert`;
DROP TRIGGER IF EXISTS `menu_changes_group_update`;
DROP TRIGGER IF EXISTS `menu_changes_group_delete`;
DROP TRIGGER IF EXISTS `menu_changes_item_insert`;
DROP TRIGGER IF EXISTS `menu_changes_item_update`;
DROP TRIGGER IF EXISTS `menu_changes_item_delete`;
CREATE TRIGGER `menu_changes_group_insert` AFTER INSERT ON `menu` FOR EACH ROW
  UPDATE `menu_changes` SET version = version + 1 WHERE id = 1;
CREATE TRIGGER `menu_changes_group_update` AFTER UPDATE ON `menu` FOR EACH ROW
  UPDATE `menu_changes` SET version = version + 1 WHERE id = 1;
CREATE TRIGGER `menu_changes_group_delete` AFTER DELETE ON `menu` FOR EACH ROW
  UPDATE `menu_changes` SET version = version + 1 WHERE id = 1;
CREATE TRIGGER `menu_changes_item_insert` AFTER INSERT ON `items` FOR EACH ROW
  UPDATE `menu_changes` SET version = version + 1 WHERE id = 1;
CREATE TRIGGER `menu_changes_item_update` AFTER UPDATE ON `items` FOR EACH ROW
  UPDATE `menu_changes` SET version = version + 1 WHERE id = 1;
CREATE TRIGGER `menu_changes_item_delete` AFTER DELETE ON `items` FOR EACH ROW
  UPDATE `menu_changes` SET version = version + 1 WHERE id = 1;

-- Reasons for cancelling a line already sent to the kitchen.
CREATE TABLE IF NOT EXISTS `lydohuyxoa` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(255) NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Course titles offered for heading lines.
CREATE TABLE IF NOT EXISTS `tieudedotdat` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(255) NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Button pages of the spice and extra screen, `id` = page 1 to 8. Column names are built from the
-- grid column c (1-6) and row r (0-6): textdisplay_CRR (empty = no button), giatc1_CRR, color_CRR.
CREATE TABLE IF NOT EXISTS `items_montuychon` (
  `id` INT NOT NULL,
  `textdisplay_100` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_100` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_100` VARCHAR(32) NULL,
  `textdisplay_101` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_101` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_101` VARCHAR(32) NULL,
  `textdisplay_102` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_102` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_102` VARCHAR(32) NULL,
  `textdisplay_103` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_103` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_103` VARCHAR(32) NULL,
  `textdisplay_104` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_104` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_104` VARCHAR(32) NULL,
  `textdisplay_105` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_105` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_105` VARCHAR(32) NULL,
  `textdisplay_106` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_106` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_106` VARCHAR(32) NULL,
  `textdisplay_200` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_200` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_200` VARCHAR(32) NULL,
  `textdisplay_201` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_201` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_201` VARCHAR(32) NULL,
  `textdisplay_202` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_202` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_202` VARCHAR(32) NULL,
  `textdisplay_203` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_203` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_203` VARCHAR(32) NULL,
  `textdisplay_204` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_204` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_204` VARCHAR(32) NULL,
  `textdisplay_205` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_205` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_205` VARCHAR(32) NULL,
  `textdisplay_206` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_206` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_206` VARCHAR(32) NULL,
  `textdisplay_300` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_300` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_300` VARCHAR(32) NULL,
  `textdisplay_301` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_301` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_301` VARCHAR(32) NULL,
  `textdisplay_302` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_302` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_302` VARCHAR(32) NULL,
  `textdisplay_303` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_303` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_303` VARCHAR(32) NULL,
  `textdisplay_304` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_304` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_304` VARCHAR(32) NULL,
  `textdisplay_305` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_305` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_305` VARCHAR(32) NULL,
  `textdisplay_306` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_306` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_306` VARCHAR(32) NULL,
  `textdisplay_400` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_400` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_400` VARCHAR(32) NULL,
  `textdisplay_401` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_401` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_401` VARCHAR(32) NULL,
  `textdisplay_402` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_402` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_402` VARCHAR(32) NULL,
  `textdisplay_403` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_403` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_403` VARCHAR(32) NULL,
  `textdisplay_404` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_404` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_404` VARCHAR(32) NULL,
  `textdisplay_405` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_405` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_405` VARCHAR(32) NULL,
  `textdisplay_406` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_406` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_406` VARCHAR(32) NULL,
  `textdisplay_500` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_500` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_500` VARCHAR(32) NULL,
  `textdisplay_501` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_501` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_501` VARCHAR(32) NULL,
  `textdisplay_502` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_502` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_502` VARCHAR(32) NULL,
  `textdisplay_503` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_503` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_503` VARCHAR(32) NULL,
  `textdisplay_504` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_504` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_504` VARCHAR(32) NULL,
  `textdisplay_505` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_505` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_505` VARCHAR(32) NULL,
  `textdisplay_506` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_506` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_506` VARCHAR(32) NULL,
  `textdisplay_600` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_600` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_600` VARCHAR(32) NULL,
  `textdisplay_601` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_601` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_601` VARCHAR(32) NULL,
  `textdisplay_602` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_602` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_602` VARCHAR(32) NULL,
  `textdisplay_603` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_603` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_603` VARCHAR(32) NULL,
  `textdisplay_604` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_604` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_604` VARCHAR(32) NULL,
  `textdisplay_605` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_605` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_605` VARCHAR(32) NULL,
  `textdisplay_606` VARCHAR(100) NOT NULL DEFAULT '',
  `giatc1_606` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `color_606` VARCHAR(32) NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Button pages of the kitchen note screen, `id` = page 1 to 8: the same grid of columns as the
-- spice and extra pages.
CREATE TABLE IF NOT EXISTS `ghichumonan` LIKE `items_montuychon`;

-- Paid receipts. Receipts of 2012 and before live here; later years in orders_YYYY below.
-- `id` is "<tablet>-<DDMMYYYY>-<number>", the number at least four digits. `giatien` is the
-- amount charged; `tienkhachdua` the money handed over (vouchers and checks included), then the
-- tip, the change, the vouchers and checks taken, the hospitality flag and the VAT contained at
-- 7 % and at the other rates. `inlai` = 'Y' asks the restaurant's printer for a reprint.
CREATE TABLE IF NOT EXISTS `orders` (
  `id` VARCHAR(40) NOT NULL,
  `ngaymua` DATE NOT NULL,
  `nhanvien` VARCHAR(100) NOT NULL DEFAULT '',
  `banso` VARCHAR(50) NOT NULL DEFAULT '',
  `thoigian` DATETIME NOT NULL,
  `cachtra` VARCHAR(20) NOT NULL DEFAULT 'TienMat',
  `giatien` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `tienkhachdua` DECIMAL(12,2) NULL,
  `tientip` DECIMAL(12,2) NULL,
  `phantramgiam` DECIMAL(5,2) NOT NULL DEFAULT 0.00,
  `tablet` VARCHAR(10) NULL,
  `linktodetails` VARCHAR(64) NOT NULL,
  `loaiin` VARCHAR(10) NOT NULL DEFAULT 'None',
  `dathanhtoantienvoinhanvienchua` CHAR(1) NOT NULL DEFAULT 'N',
  `ladonhangcodoicachthanhtoantien` CHAR(1) NOT NULL DEFAULT 'N',
  `lichsudoicachthanhtoantien` TEXT NULL,
  `tienthoilai` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `tiengutschein` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `tiencheck` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `bewirtung` CHAR(1) NOT NULL DEFAULT 'N',
  `thue7` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `thue19` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  `sokhachhang` VARCHAR(10) NULL,
  `taichohaymangve` VARCHAR(20) NULL,
  `nguoigiaohang` VARCHAR(100) NULL,
  `inlai` CHAR(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`id`),
  KEY `orders_date_waiter` (`ngaymua`, `nhanvien`),
  KEY `orders_link` (`linktodetails`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Receipt lines, keyed to their receipt by `linktodetails`.
CREATE TABLE IF NOT EXISTS `orders_detail` (
  `row_id` INT NOT NULL AUTO_INCREMENT,
  `linktodetails` VARCHAR(64) NOT NULL,
  `id` VARCHAR(20) NOT NULL,
  `items_id` VARCHAR(20) NOT NULL,
  `tenhang` VARCHAR(255) NOT NULL DEFAULT '',
  `soluong` INT NOT NULL DEFAULT 1,
  `giatien` DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  `phantramgiam` DECIMAL(5,2) NOT NULL DEFAULT 0.00,
  `thue` DECIMAL(5,2) NOT NULL DEFAULT 19.00,
  `danhdaubixoa` CHAR(1) NOT NULL DEFAULT 'N',
  `thoigian` DATETIME NOT NULL,
  `thanhtien` DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  PRIMARY KEY (`row_id`),
  KEY `orders_detail_link_time` (`linktodetails`, `thoigian`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The last receipt number given out per day, across all tablets. A payment locks the day's row
-- while it writes its receipt, so two tablets never draw the same number.
CREATE TABLE IF NOT EXISTS `receipt_numbers` (
  `ngay` DATE NOT NULL,
  `last_number` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`ngay`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The key of every named operation the tablets carried out, with its answer, written in the
-- operation's own transaction: a tablet that repeats a request whose answer was lost gets the
-- recorded answer instead of the operation running twice. Kept for two days.
CREATE TABLE IF NOT EXISTS `request_keys` (
  `request_key` CHAR(32) NOT NULL,
  `kind` INT NOT NULL,
  `answer` MEDIUMBLOB NOT NULL,
  `thoigian` DATETIME NOT NULL,
  PRIMARY KEY (`request_key`),
  KEY `request_keys_time` (`thoigian`)
) ENGINE=InnoDB;

-- One receipt table and one receipt-lines table per year from 2013 on. Add the two lines of a
-- new year before it begins.
CREATE TABLE IF NOT EXISTS `orders_2013` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2013` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2014` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2014` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2015` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2015` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2016` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2016` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2017` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2017` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2018` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2018` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2019` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2019` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2020` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2020` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2021` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2021` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2022` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2022` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2023` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2023` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2024` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2024` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2025` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2025` LIKE `orders_detail`;
CREATE TABLE IF NOT EXISTS `orders_2026` LIKE `orders`;
CREATE TABLE IF NOT EXISTS `orders_detail_2026` LIKE `orders_detail`;

-- The receipt tables of the year the schema is loaded in and of the year after it, when later
-- than the list above: a restaurant set up in December still takes payments on 1 January.
SET @receipt_year = YEAR(CURDATE());
SET @receipt_sql = CONCAT('CREATE TABLE IF NOT EXISTS `orders_', @receipt_year, '` LIKE `orders`');
PREPARE receipt_stmt FROM @receipt_sql;
EXECUTE receipt_stmt;
SET @receipt_sql = CONCAT('CREATE TABLE IF NOT EXISTS `orders_detail_', @receipt_year, '` LIKE `orders_detail`');
PREPARE receipt_stmt FROM @receipt_sql;
EXECUTE receipt_stmt;
SET @receipt_year = YEAR(CURDATE()) + 1;
SET @receipt_sql = CONCAT('CREATE TABLE IF NOT EXISTS `orders_', @receipt_year, '` LIKE `orders`');
PREPARE receipt_stmt FROM @receipt_sql;
EXECUTE receipt_stmt;
SET @receipt_sql = CONCAT('CREATE TABLE IF NOT EXISTS `orders_detail_', @receipt_year, '` LIKE `orders_detail`');
PREPARE receipt_stmt FROM @receipt_sql;
EXECUTE receipt_stmt;
DEALLOCATE PREPARE receipt_stmt;

SET FOREIGN_KEY_CHECKS = 1;
